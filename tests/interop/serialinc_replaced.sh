#!/bin/bash
# A zone replaced by rename while serialinc -u waits for its lock: another
# writer holds the lock, serialinc waits for it, the writer replaces the
# file as editors and generators do (sed -i) and lets go. The increment
# must land in the live file, with the writer's change, not in the old
# inode that is gone.
#
# usage: bash serialinc_replaced.sh BINDIR SRCDIR
set -u
bindir=$(cd "$1" && pwd) || exit 1

source "$(dirname "${BASH_SOURCE[0]}")/lib/require.bash"
require flock:util-linux sed:sed

work=$(mktemp -d) || exit 1
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for mode in -u -U; do
  cat > zone <<'ZONE'
$TTL 3600
@	IN	SOA	ns1.example.com. hm.example.com. (
		1000          ; serial
		7200 900 1209600 3600 )
	IN	NS	ns1.example.com.
ZONE
  ino=$(stat -c %i zone)
  exec 9<zone
  flock -x 9
  "$bindir/serialinc" $mode zone 2> err 9<&- &
  pid=$!
  # Until /proc/locks shows serialinc blocked on the lock of the file.
  waiting=
  for _ in $(seq 1 400); do
    if grep -q -- "-> FLOCK .*:$ino " /proc/locks; then waiting=1; break; fi
    sleep 0.05
  done
  [ -n "$waiting" ] || fail "$mode: serialinc was never seen waiting for the lock"
  sed -i 's/hm\.example/hm2.example/' zone
  exec 9<&-
  wait "$pid"
  status=$?
  pid=
  [ "$status" = 0 ] || fail "$mode: status $status: $(cat err)"
  grep -q 'hm2\.example' zone || fail "$mode: the writer's change is gone"
  serial=$(awk '/; serial/ { print $1 }' zone)
  [ "$serial" = 1001 ] || fail "$mode: the live file has serial $serial, expected 1001"
done
[ "$failures" -eq 0 ] && echo "the increment landed in the file that replaced the old one, for -u and -U"
[ "$failures" -eq 0 ]
