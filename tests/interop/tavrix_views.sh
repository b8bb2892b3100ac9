#!/bin/bash
# A host whose scope list lost its brackets ("secret ::1 :1: intern") would
# be in every scope, and so published in the external view: tavrix refuses
# the line and writes no file. The same host file with the brackets gives
# the zones of two views, which a named of our own serves on the loopback
# address, the internal view to queries signed with its key: "secret" is
# there, and only there, forward and reverse.
# usage: tavrix_views.sh BINDIR SRCDIR
set -u
bindir=${1:?usage: tavrix_views.sh BINDIR SRCDIR}

export PATH=$PATH:/usr/sbin
source "$(dirname "${BASH_SOURCE[0]}")/lib/require.bash"
require named:bind9 dig:bind9-dnsutils python3:python3
# Its stop_named ends the named this test starts with a configuration of
# its own.
source "$(dirname "${BASH_SOURCE[0]}")/lib/named.bash"

tavrix=$(cd "$bindir" && pwd)/tavrix
tmp=$(mktemp -d)
trap 'stop_named; rm -rf "$tmp"' EXIT

status=0
ok() { echo "ok: $*"; }
bad() { echo "FAIL: $*"; status=1; }

cat >"$tmp/hosts" <<'HOSTS'
%%SCOPE
intern   internal  example.com.  2001:db8:1::/48
extern   external  example.com.  2001:db8:2::/48
%%HOST
ns       ::53      :1:
www      ::80      :1:
secret   ::1       :1:     intern
HOSTS
prefixes=(-p 2001:db8:1::/48 -p 2001:db8:2::/48)

# The brackets forgotten: a bad host line, and no file.
mkdir "$tmp/bad"
(cd "$tmp/bad" && "$tavrix" -w "${prefixes[@]}" ../hosts) >"$tmp/bad.out" 2>&1
got=$?
want='parsehostline(): only a scope list or a comment may follow the subnet ID, found near "intern ..."
tavrix: error parsing hostline in ../hosts line 7'
if [ $got -ne 127 ] || [ "$(cat "$tmp/bad.out")" != "$want" ] || [ -n "$(ls "$tmp/bad")" ]; then
  bad "the host without brackets: status $got, files: $(ls "$tmp/bad"), messages:"
  cat "$tmp/bad.out"
else
  ok "the host without brackets is refused and no file is written"
fi

# Corrected, the zones of both views.
sed -i 's/ intern$/ [intern]/' "$tmp/hosts"
mkdir "$tmp/good"
if ! (cd "$tmp/good" && "$tavrix" -w "${prefixes[@]}" ../hosts) >"$tmp/good.out" 2>&1; then
  bad "the corrected host file:"
  cat "$tmp/good.out"
  exit 1
fi
rev_int=$("$tavrix" -R 2001:db8:1::/48)
rev_ext=$("$tavrix" -R 2001:db8:2::/48)
for f in zkd_internal.example.com. zkd_external.example.com. zkr_internal.0 zkr_external.0; do
  if [ ! -f "$tmp/good/$f" ]; then
    bad "tavrix wrote no $f; it wrote: $(ls "$tmp/good")"
    exit 1
  fi
done

# zone_file WRAPPER ORIGIN INCLUDED: a zone of SOA and NS that includes
# what tavrix wrote.
zone_file() {
  cat >"$1" <<ZONE
\$ORIGIN $2
\$TTL 3600
@       IN SOA ns.example.com. hostmaster.example.com. 1 3600 600 86400 300
@       IN NS  ns.example.com.
\$INCLUDE "$3"
ZONE
}
zone_file "$tmp/int.fwd" example.com. "$tmp/good/zkd_internal.example.com."
zone_file "$tmp/ext.fwd" example.com. "$tmp/good/zkd_external.example.com."
zone_file "$tmp/int.rev" "$rev_int" "$tmp/good/zkr_internal.0"
zone_file "$tmp/ext.rev" "$rev_ext" "$tmp/good/zkr_external.0"

# A test key of our own: queries signed with it see the internal view.
key=aW50ZXJuYWwtdmlldy1rZXktZm9yLXRoZS10ZXN0LTE=
user=()
[ "$(id -u)" -eq 0 ] && user=(-u root)
port=
for _ in 1 2 3; do
  p=$(free_port)
  cat >"$tmp/named.conf" <<CONF
key "internal-key" { algorithm hmac-sha256; secret "$key"; };
options {
        directory "$tmp";
        pid-file "$tmp/named.pid";
        listen-on port $p { 127.0.0.1; };
        listen-on-v6 { none; };
        recursion no;
        dnssec-validation no;
};
controls { };
view "internal" {
        match-clients { key internal-key; };
        zone "example.com" { type primary; file "int.fwd"; };
        zone "$rev_int" { type primary; file "int.rev"; };
};
view "external" {
        match-clients { !key internal-key; any; };
        zone "example.com" { type primary; file "ext.fwd"; };
        zone "$rev_ext" { type primary; file "ext.rev"; };
};
CONF
  named -g -c "$tmp/named.conf" "${user[@]}" >"$tmp/named.log" 2>&1 &
  named_pid=$!
  deadline=$((SECONDS + 20))
  while [ $SECONDS -lt $deadline ]; do
    if dig +short +tries=1 +time=1 @127.0.0.1 -p "$p" example.com SOA 2>/dev/null |
        grep -q '^[^;]'; then
      port=$p
      break 2
    fi
    kill -0 "$named_pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_named
done
if [ -z "$port" ]; then
  bad "named did not answer on 127.0.0.1:"
  cat "$tmp/named.log"
  exit 1
fi
loaded=$(grep -c 'zone .*loaded serial 1' "$tmp/named.log")
if [ "$loaded" -ne 4 ] || grep -q -e ': error' -e 'ignoring' -e 'not loaded' "$tmp/named.log"; then
  bad "named loaded $loaded of 4 zones:"
  cat "$tmp/named.log"
else
  ok "named loads the forward and reverse zones of both views"
fi

# ask VIEW NAME TYPE: the data of the answers, or the status when there is
# none.
ask() {
  local sign=() out answers
  [ "$1" = internal ] && sign=(-y "hmac-sha256:internal-key:$key")
  out=$(dig "${sign[@]}" +noall +comments +answer +tries=3 +time=5 @127.0.0.1 -p "$port" \
    "$2" "$3")
  answers=$(awk '/^[^;]/ && NF >= 5 { print $NF }' <<<"$out")
  if [ -n "$answers" ]; then
    echo "$answers"
  else
    sed -n 's/.*status: \([A-Z]*\).*/\1/p' <<<"$out"
  fi
}
# expect VIEW NAME TYPE WANT
expect() {
  local got
  got=$(ask "$1" "$2" "$3")
  if [ "$got" = "$4" ]; then
    ok "$1 view: $2 $3 gives $4"
  else
    bad "$1 view: $2 $3 gives \"$got\", expected \"$4\""
  fi
}
expect internal secret.example.com AAAA 2001:db8:1:1::1
expect internal www.example.com AAAA 2001:db8:1:1::80
expect internal 1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa PTR \
  secret.example.com.
expect external secret.example.com AAAA NXDOMAIN
expect external www.example.com AAAA 2001:db8:2:1::80
expect external 1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.2.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa PTR \
  NXDOMAIN
exit $status
