#include "cftable.h"

#include <cstdlib>

namespace {

// The first index. When half of it is in use it grows four times, which
// re-indexes fewer records, up to an index of 2^QUICK_BITS slots (1 MiB);
// then it doubles, which keeps a large one small.
constexpr unsigned FIRST_BITS = 12;
constexpr unsigned QUICK_BITS = 18;

// Puts record number n into the index of t, which has a free slot.
void index_record(cftable_t* t, uint32_t n) {
  uint32_t mask = (uint32_t(1) << t->bits) - 1;
  uint32_t i = cftable_slot_of(t->recs[n].key, t->bits);
  while (t->slots[i] != 0) i = (i + 1) & mask;
  t->slots[i] = cftable_slot_value(t->recs[n].key, n, t->bits);
}

}  // namespace

[[gnu::noinline]] bool cftable_grow_index(cftable_t* t) {
  unsigned bits = t->slots == nullptr ? FIRST_BITS : t->bits + (t->bits < QUICK_BITS ? 2 : 1);
  if (bits > 31) return false;
  uint32_t* slots = static_cast<uint32_t*>(calloc(size_t(1) << bits, sizeof *slots));
  if (slots == nullptr) return false;
  free(t->slots);
  t->slots = slots;
  t->bits = bits;
  t->limit = uint32_t(1) << (bits - 1);
  for (uint32_t n = 0; n < t->count; n++) index_record(t, n);
  return true;
}

[[gnu::noinline]] bool cftable_grow_records(cftable_t* t) {
  if (t->count < t->reccap) return true;
  if (t->reccap == UINT32_MAX - 1) return false;
  uint64_t cap = t->reccap == 0 ? uint64_t(1) << FIRST_BITS : uint64_t(t->reccap) * 2;
  if (cap > UINT32_MAX - 1) cap = UINT32_MAX - 1;
  // realloc moves large blocks by remapping their pages: no second copy.
  void* recs = realloc(t->recs, size_t(cap) * sizeof(cfrec_t));
  if (recs == nullptr) return false;
  t->recs = static_cast<cfrec_t*>(recs);
  t->reccap = uint32_t(cap);
  return true;
}

void cftable_free(cftable_t* t) {
  free(t->recs);
  free(t->slots);
  *t = cftable_t{};
}
