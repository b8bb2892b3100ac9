// The record generator: the zone and update lines of each host address.
#pragma once

#include <cstdint>

#include "hostid.h"
#include "ip6.h"
#include "scope.h"

// The record generator handed to the host file reader: writes the line of
// the given type (GEN_*) for host at the address of prefix, subnetid (whose
// sbit it sets to the prefix's end) and hostid, to standard output or to the
// file of scope (null: none) and subnet, with extra after a forward line;
// update lines (AAAA and PTR) go to the update spool under their zone.
// Returns 1; an unknown type or a name or file name too long is fatal.
// Must not be given an update type while the update spool is closed.
int gen_dns(int type, const ip6_t* prefix, const scope_t* scope, const host_t* host,
            const ip6_t* hostid, ip6_t* subnetid, const char* extra);

// An update record as the generator makes it: the AAAA record of hostname
// in domain at the address full (null: the delete of the whole AAAA set),
// or (ptr) the PTR record of full pointing to it.
struct updaterec_t {
  bool ptr;
  const ip6_t* full;
  const char* hostname;
  const char* domain;
  uint64_t ttl;
};
// Where the update records with an address go: null (the start) spools
// each as its type says; otherwise sink gets them, their names checked,
// instead of the spool.
using update_sink_t = void (*)(const updaterec_t* rec);
// Makes sink (null: the spool) take every later update record.
void gen_set_update_sink(update_sink_t sink);
// Formats rec as an add (add) or a delete and adds it to the update spool
// under its zone; a name DNS cannot hold ends the run. Must not be called
// while the spool is closed.
void spool_update(const updaterec_t* rec, bool add);

// Opens in the output pool every forward file the run is responsible for,
// even one no host gave a record: one per prefix to add and each of its
// scopes, or of the origin when it has none. A failure ends the run.
void open_forward_files();

// Warns "PROGNAME: no host matched -l NAME" for each -l that selected no
// update record; returns how many did not.
int lookup_unmatched();
// Lists on standard error, as "not written by this run NAME" (with dryrun
// "would not be written by this run NAME"), each regular file of the
// output folder that bears the name of a reverse file of the run (its
// views and prefix lengths, or with -z its prefixes) but that the run did
// not write: a reverse subnet whose last host left. Changes none.
void report_unwritten(bool dryrun);
// Forgets which -l selected records and the reverse files of the run, and
// sends update records to the spool again (tests and fuzz targets).
void gen_reset();
