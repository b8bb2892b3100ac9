// Conflicts between hosts, which give zones that load but serve what
// nobody meant: one address under two host names (two PTR records for one
// owner in one reverse zone of one view, served in turn), and one owner
// name with two TTLs (an RRset that a server loads with one of them). Host
// names are compared as DNS compares them, ignoring ASCII case. They are
// warnings; the run goes on.
//
// A run of a million hosts keeps a few bytes per host for them: fixed-size
// keys (hash sums of 64 bits) in a compact table, no names; the first line
// of each key, and of the later lines of a key only those that may
// conflict where the ones before them do not.
#pragma once

#include <cstdint>

#include "hostid.h"
#include "ip6.h"
#include "scope.h"

// The host line whose records come next: the input's name (a text that
// lives until the run ends), the line's number in it (from 1) and its
// host, which must stay as it is until conflict_endline.
void conflict_line(const char* file, int line, const host_t* host);
// Checks the address full that the host gets under the prefix-list entry
// of prefix: a host of another name with that address under an entry of
// the same length that both lines have, in a view both have there, is
// warned of, naming both lines, at the end of the line. Must not be given
// null records.
void conflict_address(const ip6_t* prefix, const ip6_t* full, const host_t* host);
// conflict_address for a forward record of host with the TTL ttl
// (seconds, 0 none), which also checks its owner name: one of both lines
// (the name in a view and domain both have) that had another TTL first is
// warned of, naming both lines, at the end of the line. Must not be given
// null records.
void conflict_forward(const ip6_t* prefix, const ip6_t* full, const host_t* host, uint64_t ttl);
// What gave a host line its records: the add entries of the prefix list
// (a bit for each index) and the scopes (conflict_scopebit of each, and
// CONFLICT_NOSCOPE for entries without scope).
struct offered_t {
  unsigned entries;
  unsigned scopes;
};
constexpr unsigned CONFLICT_NOSCOPE = 1u << MAXSCOPE;
// The bit of scope sc in offered_t.scopes: its place in the scope table
// (a fixed array, whose first place never moves). Must not be given a
// scope outside the table.
inline unsigned conflict_scopebit(const scope_t* sc) {
  static const scope_t* const first = scopeget(0);
  return 1u << (sc - first);
}
// Ends the host line, whose records came from offered, with the warnings
// of its conflicts; with reverse records, also of each entry under which
// two scopes of one view with domains of their own give its address two
// PTR records.
void conflict_endline(offered_t offered);
// Forgets every host and line (a new run, tests and fuzz targets).
void conflict_reset();
// Forgets every host and line and checks nothing until conflict_reset: a
// second reading of inputs checked already.
void conflict_stop();
