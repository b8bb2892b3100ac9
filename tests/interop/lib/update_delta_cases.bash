# The --from cases: zones kept in step with a host file by applying only
# the change since the last file applied. On fresh zones that also hold
# records put there by hand: the old file's -d -r output, then the delta to
# the new file; the zones must then be what the new file's output alone
# makes of them, and the hand-made records still there. The delta from the
# new file to an empty one (-A) takes every record of tavrix out again and
# leaves the zones as they were. Sourced by the update tests after
# update_zone_cases.bash, with the same functions defined.

delta_zones="delta-in.example delta-ex.example a.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa
b.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa"
delta_prefixes="-p 2001:db8:a::/48 -p 2001:db8:b::/48"

# snapshot FILE: every record of the --from zones but their SOA, sorted.
snapshot() {
  for z in $delta_zones; do axfr "$z"; done | awk '$4 != "SOA"' | sort >"$1"
}

# same_zones WHAT A B: the snapshots A and B hold the same records.
same_zones() {
  if cmp -s "$2" "$3"; then
    ok "$1: the zones hold the same $(wc -l <"$2") records"
  else
    bad "$1 (-: expected, +: in the zones):"
    diff -u "$2" "$3" | grep '^[-+][^-+]' | head -20
  fi
}

cat >"$tmp/delta-old" <<'EOF'
%%SCOPE
in    internal   delta-in.example.   2001:db8:a::/48
ex    external   delta-ex.example.   2001:db8:b::/48
%%HOST
gone        ::1    :1:   [in]
rename      ::2    :1:   [in]
newid       ::3    :1:   [in]
ttl         ::4    :1:   [in]
moved       ::5    :1:   [in]
same        ::6    :1:   [in]
other       ::7    :1:   [in]
ns          ::53   :1:   [in]
web         ::8    :1:   [ex]
mail        ::25   :1:   [ex]
EOF
cat >"$tmp/delta-new" <<'EOF'
%%SCOPE
in    internal   delta-in.example.   2001:db8:a::/48
ex    external   delta-ex.example.   2001:db8:b::/48
%%HOST
renamed     ::2    :1:   [in]
newid       ::33   :1:   [in]
ttl   <1h>  ::4    :1:   [in]
moved       ::5    :2:   [in]
same        ::6    :1:   [in]
other       ::7    :1:   [ex]
ns          ::53   :1:   [in]
web         ::8    :1:   [ex]
mail        ::25   :1:   [ex]
added       ::9    :1:   [in]
EOF
: >"$tmp/delta-empty"

# Put there by hand: an AAAA inside the prefix, and a TXT at the name of a
# host whose AAAA goes.
cat >"$tmp/delta-hand.tx" <<'EOF'
update add handmade.delta-in.example. 3600 IN AAAA 2001:db8:a:1::dead
update add gone.delta-in.example. 3600 IN TXT "put here by hand"
send
EOF

what="--from"
# shellcheck disable=SC2086 # the prefixes are words
if send_updates "$what: records by hand" "$tmp/delta-hand.tx" && snapshot "$tmp/delta-fresh" &&
    apply "$what: the old file" -r $delta_prefixes "$tmp/delta-old" &&
    apply "$what: the change to the new file" -r $delta_prefixes --from "$tmp/delta-old" \
      "$tmp/delta-new"; then
  snapshot "$tmp/delta-applied"
  dels=$(grep -c '^update del' "$tmp/update.tx")
  adds=$(grep -c '^update add' "$tmp/update.tx")
  [ "$dels" -eq 12 ] && [ "$adds" -eq 12 ] &&
    ok "$what: the change is 12 deletes and 12 adds" ||
    bad "$what: the change is $dels deletes and $adds adds, expected 12 and 12"
  for rr in "handmade.delta-in.example. 3600 IN AAAA 2001:db8:a:1::dead" \
      'gone.delta-in.example. 3600 IN TXT "put here by hand"'; do
    grep -qxF "$rr" "$tmp/delta-applied" && ok "$what: kept by hand: $rr" ||
      bad "$what: the record put there by hand is gone: $rr"
  done
  if apply "$what: the change to an empty file, -A" -r -A $delta_prefixes \
      --from "$tmp/delta-new" "$tmp/delta-empty"; then
    snapshot "$tmp/delta-cleared"
    same_zones "$what: everything tavrix put there taken out again" "$tmp/delta-fresh" \
      "$tmp/delta-cleared"
    if apply "$what: the new file alone" -r $delta_prefixes "$tmp/delta-new"; then
      snapshot "$tmp/delta-direct"
      same_zones "$what: the old file and the change, or the new file alone" \
        "$tmp/delta-direct" "$tmp/delta-applied"
    fi
  fi
fi
