#!/bin/bash
# libFuzzer checks its time-out on SIGALRM, and an update-mode run catches
# the fatal signals while it holds its spool: the fuzzer, sent SIGALRM again
# and again while it repeats such an input, must live on until its own stop
# on SIGINT, which ends it with 72.
# Usage: alarm.sh HOSTFILE-FUZZER
set -uo pipefail
fuzzer=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzzalarm.XXXXXX")
pid=
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; rm -rf "$work"' EXIT
export TMPDIR=$work

# The first byte chooses the target's command line '-d -r -b 64 ...'; enough
# hosts that nearly all of the time goes to the run, with its spool held.
input=$work/update-hosts
{
  printf '\x08%%%%SUBNET\nlan :1:\n%%%%HOST\n'
  for i in $(seq 2000); do printf 'h%d ::%x lan\n' "$i" "$i"; done
} >"$input"

"$fuzzer" -runs=2000000000 -close_fd_mask=2 "$input" 2>"$work/log" &
pid=$!
# Its handlers are in place once it names the input it runs.
for _ in $(seq 300); do
  grep -q '^Running: ' "$work/log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q '^Running: ' "$work/log" || { echo "the fuzzer did not start"; cat "$work/log"; exit 1; }
for _ in $(seq 50); do
  kill -ALRM $pid 2>/dev/null || break
  sleep 0.02
done
kill -INT $pid 2>/dev/null
wait $pid
status=$?
if [ $status -ne 72 ]; then
  echo "the fuzzer ended with status $status"
  tail -20 "$work/log"
  exit 1
fi
