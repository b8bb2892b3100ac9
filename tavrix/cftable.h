// The compact table of the conflict check: records of fixed-size keys
// (hash sums of 64 bits) in the order added, and an index of open
// addressing over them. A run of a million hosts keeps a few bytes per
// host in it.
//
// Calling sequence: a zero-initialised cftable_t is empty; cftable_put
// finds or adds the record of a key (inlined where every host needs it);
// cftable_free gives everything back. A failed allocation returns none and
// leaves the table as it was.
#pragma once

#include <cstdint>

// A record: its key, where it was first seen (the number of its line
// counted over the whole run) and what it stands for (the tag of a host
// name, a TTL).
struct cfrec_t {
  uint64_t key;
  uint32_t where;
  uint32_t value;
};

// A table of records by key: the records in the order added, and an index
// of open addressing over them whose slot for a key is taken from the
// key's top bits. Zero-initialised, it is empty.
struct cftable_t {
  cfrec_t* recs;    // owned, reccap records, count of them in use
  uint32_t* slots;  // owned: 0 free, else 1 + the number of a record, and key bits
  uint32_t count;
  uint32_t reccap;
  unsigned bits;    // the index has 2^bits slots
  uint32_t limit;   // the count at which the index grows (0: none yet)
};

// Makes the index of t larger (the first one when it has none); false
// when memory ran out or it cannot grow. For cftable_put.
bool cftable_grow_index(cftable_t* t);
// Makes room for one more record in t; false when memory ran out. For
// cftable_put.
bool cftable_grow_records(cftable_t* t);
// Frees what t holds and empties it.
void cftable_free(cftable_t* t);

// A slot in use holds 1 + the number of its record in its top bits and,
// in the bits that number leaves free in an index of 2^bits slots (it is
// below 2^(bits - 1), and bits is at most 31), the low bits of the key: a
// probe past other keys mostly ends there, without reading a record from
// all over the memory.
inline uint32_t cftable_slot_of(uint64_t key, unsigned bits) {
  return uint32_t(key >> (64 - bits));
}
inline uint32_t cftable_keybits_mask(unsigned bits) { return (uint32_t(1) << (32 - bits)) - 1; }
inline uint32_t cftable_slot_value(uint64_t key, uint32_t n, unsigned bits) {
  return ((n + 1) << (32 - bits)) | (uint32_t(key) & cftable_keybits_mask(bits));
}

// The record of key in t; when there is none, adds {key, where, value}
// and sets *added (else clears it). Null when memory ran out (t is as it
// was then). Inlined into the checks of every host. Must not be given a
// null table or added.
[[gnu::always_inline]] inline cfrec_t* cftable_put(cftable_t* t, uint64_t key, uint32_t where,
                                                   uint32_t value, bool* added) {
  *added = false;
  // The index is at most half full, even with the record to come.
  if (t->count >= t->limit && !cftable_grow_index(t)) return nullptr;
  const unsigned bits = t->bits;
  const uint32_t mask = (uint32_t(1) << bits) - 1;
  const uint32_t keybits = uint32_t(key) & cftable_keybits_mask(bits);
  uint32_t i = cftable_slot_of(key, bits);
  for (uint32_t slot; (slot = t->slots[i]) != 0; i = (i + 1) & mask) {
    if ((slot & cftable_keybits_mask(bits)) != keybits) continue;
    cfrec_t* rec = &t->recs[(slot >> (32 - bits)) - 1];
    if (rec->key == key) return rec;
  }
  if (t->count == t->reccap && !cftable_grow_records(t)) return nullptr;
  uint32_t n = t->count++;
  t->recs[n] = {key, where, value};
  t->slots[i] = cftable_slot_value(key, n, bits);
  *added = true;
  return &t->recs[n];
}
