#!/bin/bash
# serialinc -U when the disk fails it, with faults injected by strace: a
# rename that fails, or a signal before it, leaves the old file and no
# temporary; a folder that cannot be synced after the rename says that the
# new file is in place.
#
# usage: bash serialinc_faults.sh BINDIR SRCDIR
set -u
bindir=$(cd "$1" && pwd) || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/lib/require.bash"
require strace:strace

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# strace, for a sanitizer build whose leak check cannot run under ptrace.
strace=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -o /dev/null)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A serial field too narrow for any new serial: -U writes the file anew.
zone() { printf '@ IN SOA ns. hm. 2 3600 900 604800 86400\n@ IN NS ns.\n' > zone; }

# case WHAT INJECT STATUS SERIAL MESSAGE: serialinc -U under strace's
# INJECT exits with STATUS, leaves SERIAL in the file and no temporary, and
# its message ends with MESSAGE.
case_() {
  local what=$1 inject=$2 want=$3 serial=$4 message=$5
  zone
  "${strace[@]}" -e inject="$inject" "$bindir/serialinc" -U zone 2> err
  local status=$?
  [ "$status" -eq "$want" ] || fail "$what: status $status, expected $want"
  grep -q "^@ IN SOA ns. hm. $serial " zone || fail "$what: the file holds $(head -1 zone)"
  [ -z "$(ls -A | grep -v '^zone$\|^err$')" ] || fail "$what: left $(ls -A)"
  [ "$(tail -1 err)" = "$message" ] || fail "$what: the message is: $(cat err)"
}

case_ "a failed rename" rename:error=EIO 2 2 \
  "error -10:  error on writing the widened zone file beside the old one"
# The first fsync is the temporary's, the second the folder's.
case_ "a failed folder sync" fsync:error=EIO:when=2 2 3 \
  "error -11:  the widened zone file replaced the old one, but its folder could not be synced"
case_ "SIGTERM before the rename" fsync:signal=SIGTERM:when=1 143 2 ""

[ "$failures" -eq 0 ] && echo "a failed rename or a signal keeps the old file, a failed folder sync says the new one is in place"
exit $((failures > 0))
