#!/bin/bash
# Views and prefixes as sites use them, served by a named of our own on the
# loopback address.
# Split horizon: two scopes on one prefix, an internal view for clients from
# 127.0.0.1 and an external view for all others (a query from 127.0.0.2);
# the files of tavrix -w load into the two views, and each view hands out
# by AXFR exactly the hosts of its scope, forward and reverse.
# Renumbering: two provider prefixes in one view, written with -z into one
# reverse file per zone; each reverse zone answers dig -x for the hosts on
# its own prefix only. Without -z the same run is refused.
# usage: tavrix_split_horizon.sh BINDIR SRCDIR
set -u
bindir=${1:?usage: tavrix_split_horizon.sh BINDIR SRCDIR}
: "${2:?usage: tavrix_split_horizon.sh BINDIR SRCDIR}"

export PATH=$PATH:/usr/sbin
source "$(dirname "${BASH_SOURCE[0]}")/lib/require.bash"
require named:bind9 dig:bind9-dnsutils python3:python3
source "$(dirname "${BASH_SOURCE[0]}")/lib/named.bash"

bindir=$(cd "$bindir" && pwd)
tavrix=$bindir/tavrix
tmp=$(mktemp -d)
trap 'stop_named; rm -rf "$tmp"' EXIT

status=0
ok() { echo "ok: $*"; }
bad() { echo "FAIL: $*"; status=1; }

# wrap ZONE FILE: the zone file DIR/FILE.zone that $INCLUDEs FILE under SOA
# and NS.
wrap() {
  cat >"$2.zone" <<ZONE
\$ORIGIN $1
\$TTL 3600
@ IN SOA ns.invalid. hostmaster.invalid. 1 3600 900 604800 300
@ IN NS ns.invalid.
\$INCLUDE $2
ZONE
}

# zone_conf ZONE FILE: a primary zone served from FILE.zone, handed out to
# anyone by AXFR.
zone_conf() {
  printf 'zone "%s" { type primary; file "%s.zone"; allow-transfer { any; }; };\n' "$1" "$2"
}

# ask FROM ARGS...: dig's short answer to ARGS, asked from the address FROM.
ask() {
  local from=$1
  shift
  dig +short +tries=3 +time=5 -b "$from" @127.0.0.1 -p "$named_port" "$@"
}

# owners FROM ZONE TYPE: the owners of the TYPE records of ZONE by AXFR
# from FROM, sorted, on one line.
owners() {
  dig +noall +answer +tries=3 +time=5 -b "$1" @127.0.0.1 -p "$named_port" "$2" AXFR |
    awk -v t="$3" '$4 == t { print $1 }' | sort | paste -sd ' '
}

# expect WHAT WANT GOT
expect() {
  if [ "$2" = "$3" ]; then
    ok "$1: $3"
  else
    bad "$1: got '$3', expected '$2'"
  fi
}

# ---- split horizon ----
split=$tmp/split
mkdir "$split"
cat >"$split/hosts" <<'HOSTS'
%%SCOPE
intern   internal  example.com.  2001:db8::/48
extern   external  example.com.  2001:db8::/48
%%HOST
ns       ::53      :1:
www      ::80      :1:     [intern, extern]
pc       ::a       :2:     [intern]
printer  ::b       :2:     [intern]
HOSTS
if ! (cd "$split" && "$tavrix" -w -S -p 2001:db8::/48 hosts) >"$split/tavrix.out" 2>&1 ||
    [ -s "$split/tavrix.out" ]; then
  bad "split horizon: tavrix -w -S -p 2001:db8::/48:"
  cat "$split/tavrix.out"
fi
rev=0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa
for view in internal external; do
  wrap example.com. "$split/zkd_$view.example.com."
  wrap "$rev." "$split/zkr_$view.0"
done
{
  echo 'view "internal" { match-clients { 127.0.0.1; };'
  zone_conf example.com "$split/zkd_internal.example.com."
  zone_conf "$rev" "$split/zkr_internal.0"
  echo '};'
  echo 'view "external" { match-clients { any; };'
  zone_conf example.com "$split/zkd_external.example.com."
  zone_conf "$rev" "$split/zkr_external.0"
  echo '};'
} >"$split/views.conf"
named_conf_body=$split/views.conf
if ! start_named "$split" example.com; then
  bad "split horizon: named did not serve the views:"
  cat "$split/named.log"
  exit 1
fi
ok "split horizon: named serves both views on 127.0.0.1 port $named_port"
inside="ns.example.com. pc.example.com. printer.example.com. www.example.com."
outside="ns.example.com. www.example.com."
ptr_inside=$(for a in 2001:db8:0:1::53 2001:db8:0:2::a 2001:db8:0:2::b 2001:db8:0:1::80; do
  python3 -c 'import ipaddress, sys; print(ipaddress.ip_address(sys.argv[1]).reverse_pointer + ".")' "$a"
done | sort | paste -sd ' ')
ptr_outside=$(for a in 2001:db8:0:1::53 2001:db8:0:1::80; do
  python3 -c 'import ipaddress, sys; print(ipaddress.ip_address(sys.argv[1]).reverse_pointer + ".")' "$a"
done | sort | paste -sd ' ')
expect "internal view (from 127.0.0.1): AAAA owners" "$inside" \
  "$(owners 127.0.0.1 example.com AAAA)"
expect "external view (from 127.0.0.2): AAAA owners" "$outside" \
  "$(owners 127.0.0.2 example.com AAAA)"
expect "internal view (from 127.0.0.1): PTR owners" "$ptr_inside" \
  "$(owners 127.0.0.1 "$rev" PTR)"
expect "external view (from 127.0.0.2): PTR owners" "$ptr_outside" \
  "$(owners 127.0.0.2 "$rev" PTR)"
expect "internal view: pc AAAA" 2001:db8:0:2::a "$(ask 127.0.0.1 pc.example.com AAAA)"
expect "external view: pc AAAA" "" "$(ask 127.0.0.2 pc.example.com AAAA)"
expect "internal view: dig -x of pc" pc.example.com. "$(ask 127.0.0.1 -x 2001:db8:0:2::a)"
expect "external view: dig -x of pc" "" "$(ask 127.0.0.2 -x 2001:db8:0:2::a)"
expect "external view: dig -x of www" www.example.com. "$(ask 127.0.0.2 -x 2001:db8:0:1::80)"
stop_named
named_conf_body=

# ---- renumbering ----
renum=$tmp/renum
mkdir "$renum"
cat >"$renum/hosts" <<'HOSTS'
%%SCOPE
old      external  example.com.  2001:db8::/32
new      external  example.com.  3fff::/16
%%HOST
www      ::80      :1:
legacy   ::1e      :1:     [old]
fresh    ::f       :2:     [new]
HOSTS
prefixes=(-p 2001:db8:4a00::/48 -p 3fff:40:a00::/48)
(cd "$renum" && "$tavrix" -w -r "${prefixes[@]}" hosts) >"$renum/refused.out" 2>&1
rc=$?
if [ $rc -eq 127 ] && grep -q 'would both write reverse records into zkr_external.0' \
    "$renum/refused.out" && ! ls "$renum"/zkr* >/dev/null 2>&1; then
  ok "renumbering without -z: refused, no file written"
else
  bad "renumbering without -z: status $rc, files: $(cd "$renum" && echo zkr*)"
  cat "$renum/refused.out"
fi
if ! (cd "$renum" && "$tavrix" -w -r -z "${prefixes[@]}" hosts) >"$renum/tavrix.out" 2>&1 ||
    [ -s "$renum/tavrix.out" ]; then
  bad "renumbering: tavrix -w -r -z ${prefixes[*]}:"
  cat "$renum/tavrix.out"
fi
: >"$renum/zones.conf"
zones=()
for p in 2001:db8:4a00::/48 3fff:40:a00::/48; do
  zone=$("$tavrix" -R "$p")
  zone=${zone%.}
  zones+=("$zone")
  if [ ! -f "$renum/zkr_external.$zone" ]; then
    bad "renumbering: no file zkr_external.$zone"
    continue
  fi
  wrap "$zone." "$renum/zkr_external.$zone"
  zone_conf "$zone" "$renum/zkr_external.$zone" >>"$renum/zones.conf"
done
named_conf_body=$renum/zones.conf
if ! start_named "$renum" "${zones[0]}"; then
  bad "renumbering: named did not serve the reverse zones:"
  cat "$renum/named.log"
  exit 1
fi
ok "renumbering: named serves ${zones[*]}"
expect "dig -x www on the old prefix" www.example.com. "$(ask 127.0.0.1 -x 2001:db8:4a00:1::80)"
expect "dig -x www on the new prefix" www.example.com. "$(ask 127.0.0.1 -x 3fff:40:a00:1::80)"
expect "dig -x legacy on the old prefix" legacy.example.com. \
  "$(ask 127.0.0.1 -x 2001:db8:4a00:1::1e)"
expect "dig -x legacy on the new prefix, where it has no address" "" \
  "$(ask 127.0.0.1 -x 3fff:40:a00:1::1e)"
expect "dig -x fresh on the new prefix" fresh.example.com. "$(ask 127.0.0.1 -x 3fff:40:a00:2::f)"
expect "dig -x fresh on the old prefix, where it has no address" "" \
  "$(ask 127.0.0.1 -x 2001:db8:4a00:2::f)"
expect "PTR records of ${zones[0]}" 2 "$(owners 127.0.0.1 "${zones[0]}" PTR | wc -w)"
expect "PTR records of ${zones[1]}" 2 "$(owners 127.0.0.1 "${zones[1]}" PTR | wc -w)"
exit $status
