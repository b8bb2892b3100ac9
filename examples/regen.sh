#!/bin/sh
# Regenerates the example zones of two views from the host file.
#
# usage: regen.sh WORKDIR [HOSTFILE [PREFIX ...]]
#
# WORKDIR receives the zone files of examples/zones on the first run and
# keeps them afterwards, so that their serial numbers go on counting. The
# prefixes are the arguments after HOSTFILE, or else those of PREFIXES
# below. Every run first checks the host file with tavrix -n: a bad line,
# a file it could not read or a host file cut short (which would empty the
# zones) stops the script with every file as it was. Then one tavrix run
# writes the forward and the reverse files together, all or nothing (a
# file whose content stays the same is left untouched). Only when that run
# and named-checkzone on every zone succeed are the serial numbers of the
# zones that are new or whose included files changed raised with
# serialinc -u, and the server reloaded with RELOAD. A zone whose files
# changed in a run that stopped before that (a zone that did not load) is
# remembered in WORKDIR/.regen-pending and raised by the next run that
# succeeds. A run in which no host changed changes no file and reloads
# nothing. tavrix, serialinc and named-checkzone are taken from PATH.
set -eu

# The prefixes of the two views; the scopes of the host file bind them to
# the views internal and external.
PREFIXES="2001:db8:1::/48 2001:db8:2::/48"
# How the server learns of new serials; the environment may set another
# command (RELOAD=: for none).
RELOAD=${RELOAD-rndc reload}

if [ $# -lt 1 ]; then
  echo "usage: $0 WORKDIR [HOSTFILE [PREFIX ...]]" >&2
  exit 1
fi

here=$(cd "$(dirname "$0")" && pwd)
work=$1
hosts=${2:-$here/hosts}
case $hosts in
  /*) ;;
  *) hosts=$(pwd)/$hosts ;;
esac
if [ $# -gt 2 ]; then
  shift 2
  PREFIXES="$*"
fi
prefixes=
for prefix in $PREFIXES; do prefixes="$prefixes -p $prefix"; done

mkdir -p "$work"
new_zones=
for zone in "$here"/zones/*.zone; do
  if [ ! -e "$work/${zone##*/}" ]; then
    cp "$zone" "$work/"
    new_zones="$new_zones ${zone##*/}"
  fi
done
cd "$work"

# includes ZONE: the files ZONE includes.
includes() {
  sed -n 's/^\$INCLUDE[[:space:]]\{1,\}\([^[:space:];]\{1,\}\).*/\1/p' "$1"
}
# state ZONE: inode and modification time of each file ZONE includes; a
# file tavrix replaced has moved in both.
state() {
  for inc in $(includes "$1"); do
    stat -c '%n %i %y' "$inc" 2>/dev/null || echo "$inc missing"
  done
}
before=$(mktemp -d)
trap 'rm -rf "$before"' EXIT
for zone in ./*.zone; do state "$zone" >"$before/${zone#./}"; done

# Forward (-S) and reverse (-b 48) files in one run. tavrix -n writes
# nothing; its status 4 says that files would change, 0 that none would.
# shellcheck disable=SC2086
set -- -S -b 48 -w $prefixes "$hosts"
check=0
tavrix -n "$@" || check=$?
case $check in
  0) ;;
  4) tavrix "$@" ;;
  *)
    echo "$0: tavrix -n ended with status $check; no file was changed" >&2
    exit 1
    ;;
esac
# A reverse zone whose hosts are all gone still needs its file, if empty.
for zone in ./*.zone; do
  for inc in $(includes "$zone"); do
    [ -e "$inc" ] || : >"$inc"
  done
done

changed=
for zone in ./*.zone; do
  name=${zone#./}
  case " $new_zones " in
    *" $name "*) changed="$changed $name"; continue ;;
  esac
  state "$zone" | cmp -s - "$before/$name" || changed="$changed $name"
done
# The zones of an earlier run whose serials were never raised.
pending=.regen-pending
if [ -s "$pending" ]; then
  for name in $(cat "$pending"); do
    case " $changed " in
      *" $name "*) ;;
      *) [ -e "$name" ] && changed="$changed $name" ;;
    esac
  done
fi
if [ -n "$changed" ]; then echo "$changed" >"$pending"; fi

# Out-of-zone names (the reverse zones' name servers) cannot be looked up
# here, so only in-zone names are checked for addresses.
checkzones() {
  for zone in ./*.zone; do
    name=${zone#./}
    named-checkzone "$@" -k fail -i local "${name%.zone}" "$name" || return 1
  done
}
if ! checkzones -q; then
  checkzones >&2 || :
  echo "$0: a zone does not load; no serial was raised (the next run that succeeds raises them)" >&2
  exit 1
fi
if [ -n "$changed" ]; then
  # shellcheck disable=SC2086
  serialinc -u $changed
  rm -f "$pending"
fi
checkzones
if [ -n "$changed" ]; then
  $RELOAD
fi
