#!/bin/bash
# tavrix -d once its messages go out, with faults injected by strace: a
# signal before the first byte writes nothing and says so; a read error of
# the spool after the first message leaves whole messages only (each ends
# in "send", so that nsupdate, which sends what it holds at the end of its
# input, applies nothing of a message cut short), and the note says which
# zones were sent.
#
# usage: bash tavrix_update_output.sh BINDIR SRCDIR
set -u
bindir=$(cd "$1" && pwd) || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/lib/require.bash"
require strace:strace

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
strace=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# 600 hosts in three subnets: with -b 64, a forward zone and three reverse
# zones, each with more commands than the spool keeps in memory, so that
# the output reads them back from its temporary.
for i in $(seq 1 600); do printf 'host%d ::%x :%x:\n' "$i" "$i" $((i % 3 + 1)); done > hosts
printf 'a ::1 :1:\n' > tiny
args=(-d -f -r -b 64 -p 2001:db8::/48 -o example.com.)
"$bindir/tavrix" "${args[@]}" hosts > all || { echo "FAIL: the plain run"; exit 1; }
# preads counts the reads of a run: the dynamic loader's first, then (after
# those of the tiny run) the spool's.
preads() {
  "${strace[@]}" -o trace -e trace=pread64 "$bindir/tavrix" "${args[@]}" "$1" > /dev/null
  grep -c '^pread64(' trace
}
loader=$(preads tiny)
reads=$(preads hosts)
[ $((reads - loader)) -ge 3 ] || { echo "FAIL: the output reads the spool $((reads - loader)) times"; exit 1; }

# A signal at the first read of the spool: before any byte went out.
"${strace[@]}" -o /dev/null -e inject=pread64:signal=SIGTERM:when=$((loader + 1)) "$bindir/tavrix" "${args[@]}" hosts > out 2> err
status=$?
[ "$status" -eq $((128 + $(kill -l TERM))) ] || fail "SIGTERM: status $status"
[ ! -s out ] || fail "SIGTERM before the first byte: $(wc -c < out) bytes written"
grep -qx 'tavrix: no update was written' err || fail "SIGTERM: no note: $(cat err)"

# A read error after some messages went out: they are whole, the first
# ones of the plain run, and the note names the zones.
"${strace[@]}" -o /dev/null -e inject=pread64:error=EIO:when=$(((loader + reads) / 2 + 1)) "$bindir/tavrix" "${args[@]}" hosts > out 2> err
status=$?
[ "$status" -eq 127 ] || fail "read error: status $status"
[ -s out ] || fail "read error: nothing was sent before it"
[ "$(tail -n 1 out)" = send ] || fail "read error: the output ends in a message cut short"
cmp -s out <(head -c "$(wc -c < out)" all) || fail "read error: the output is not the plain run's"
grep -q '^tavrix: error reading the update spool: Input/output error$' err ||
  fail "read error: no message: $(cat err)"
grep -Eq '^tavrix: (the updates of [0-9]+ zone\(s\) were sent, up to [^ ]+(, and a part of those of [^ ]+; the rest was not| those of the other zones were not)|a part of the updates of [^ ]+ was sent; the rest was not)$' err ||
  fail "read error: the note does not say which zones were sent: $(cat err)"

[ "$failures" -eq 0 ] && echo "update output: all checks passed"
[ "$failures" -eq 0 ]
