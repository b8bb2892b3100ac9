// The delta of update mode (--from): the records of the old host files and
// of the new ones, each kept as a fixed-size digest, compared; then only
// the records that differ are made again, as deletes and adds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ip6.h"

// One update record, AAAA or PTR, as the delta compares it. The address
// and the digest of kind, host name and domain (in any case: DNS takes
// names that differ only in ASCII case for one) say which record it is
// (owner, zone and data follow from them); the TTL is its value.
struct digest_t {
  uint64_t addr[2];  // the address, groups 0 to 3 and 4 to 7
  uint64_t name;     // digest of the kind, the host name and the domain
  uint32_t ttl;
  uint32_t seq;      // its place among the records of its set, from 1
};

// The records of one set of host files, in a block grown as needed.
struct recset_t {
  digest_t* v;
  size_t n;
  size_t cap;
  uint32_t seq;  // records met so far
};

// The digest of the record of kind ptr (false: AAAA) for the set address
// full, hostname in domain, with ttl and seq. Must not be given null texts.
digest_t digest_of(bool ptr, const ip6_t* full, const char* hostname, const char* domain,
                   uint64_t ttl, uint32_t seq);
// Appends d to set; no memory for it ends the run.
void recset_add(recset_t* set, const digest_t& d);
// Frees set's block and empties it.
void recset_free(recset_t* set);

// What delta_diff found.
struct deltacount_t {
  size_t oldrecords;  // distinct records of the old set
  size_t deleted;     // of those, the ones the new set does not have at all
  size_t dels;        // delete commands: the deleted ones and those of a new TTL
  size_t adds;        // add commands
};
// Compares the two sets: a record only the old set has is deleted, one only
// the new set has is added, and one whose TTLs differ is deleted and added
// with the new TTL; a record given twice counts once. Leaves in old the
// records to delete and in fresh those to add, each in the order they were
// met (seq), and returns the counts.
deltacount_t delta_diff(recset_t* old, recset_t* fresh);

// Whether the delta must be refused: it deletes more than half of the
// old records.
bool delta_too_large(const deltacount_t& count);

// The names of the host files of one set (none: standard input).
struct deltainput_t {
  const char* const* names;
  int count;
};
// Reads the old and the new host files, each set with tables of subnets
// and scopes of its own, and spools the delta of their update records:
// the deletes before the adds of each zone. Returns the number of commands
// spooled; nothing is spooled when the run is incomplete (an input that
// could not be opened or a line skipped) or when the guard refuses the
// delta (a message says so, and the run is marked incomplete). The update
// spool must be open; a bad line, or an input that changed between its
// readings, ends the run.
size_t delta_run(deltainput_t old, deltainput_t fresh, bool allowshrink);
