#include "conflict.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "settings.h"

namespace {

// The first index. When half of it is in use it grows four times, which
// re-indexes fewer records, up to an index of 2^QUICK_BITS slots (1 MiB);
// then it doubles, which keeps a large one small.
constexpr unsigned FIRST_BITS = 12;
constexpr unsigned QUICK_BITS = 18;

uint64_t mix(uint64_t a, uint64_t b) {
  unsigned __int128 m =
      (unsigned __int128)(a ^ 0x9e3779b97f4a7c15u) * (b ^ 0xd1b54a32d192ed03u);
  return uint64_t(m) ^ uint64_t(m >> 64);
}

uint64_t hash_text(const char* text, size_t len) {
  uint64_t h = len;
  for (; len >= 8; text += 8, len -= 8) {
    uint64_t word;
    memcpy(&word, text, 8);
    h = mix(h, word);
  }
  uint64_t tail = 0;
  memcpy(&tail, text, len);
  return mix(h, tail);
}

uint32_t slot_of(uint64_t key, unsigned bits) { return uint32_t(key >> (64 - bits)); }

// Puts record number n into the index of t, which has a free slot.
void index_record(cftable_t* t, uint32_t n) {
  uint32_t mask = (uint32_t(1) << t->bits) - 1;
  uint32_t i = slot_of(t->recs[n].key, t->bits);
  while (t->slots[i] != 0) i = (i + 1) & mask;
  t->slots[i] = n + 1;
}

// A larger index (or the first one).
[[gnu::noinline]] bool grow_index(cftable_t* t) {
  unsigned bits = t->slots == nullptr ? FIRST_BITS : t->bits + (t->bits < QUICK_BITS ? 2 : 1);
  if (bits > 32) return false;
  uint32_t* slots = static_cast<uint32_t*>(calloc(size_t(1) << bits, sizeof *slots));
  if (slots == nullptr) return false;
  free(t->slots);
  t->slots = slots;
  t->bits = bits;
  for (uint32_t n = 0; n < t->count; n++) index_record(t, n);
  return true;
}

// Room for one more record in t.
[[gnu::noinline]] bool grow_records(cftable_t* t) {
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

// cftable_put, inlined into the checks of every host.
[[gnu::always_inline]] inline cfrec_t* table_put(cftable_t* t, uint64_t key, uint32_t where,
                                                 uint32_t value, bool* added) {
  *added = false;
  // The index is at most half full, even with the record to come.
  if ((t->slots == nullptr || t->count >= uint32_t(1) << (t->bits - 1)) && !grow_index(t))
    return nullptr;
  uint32_t mask = (uint32_t(1) << t->bits) - 1;
  uint32_t i = slot_of(key, t->bits);
  for (; t->slots[i] != 0; i = (i + 1) & mask)
    if (t->recs[t->slots[i] - 1].key == key) return &t->recs[t->slots[i] - 1];
  if (t->count == t->reccap && !grow_records(t)) return nullptr;
  uint32_t n = t->count++;
  t->recs[n] = {key, where, value};
  t->slots[i] = n + 1;
  *added = true;
  return &t->recs[n];
}

// An input and the number its first line has over the whole run.
struct input_t {
  const char* name;
  uint64_t base;
};

struct state_t {
  cftable_t addresses;
  cftable_t owners;
  input_t* inputs;  // owned
  size_t ninputs;
  size_t capinputs;
  const char* file;  // the current input, and the number before its first line
  uint64_t base;
  int lastline;
  uint64_t where;  // the current line's number over the run; 0 before the first
  bool off;        // out of memory or of line numbers: nothing is checked
  // The current host name's hash sum, for the line it was made for.
  uint64_t namehash;
  uint64_t namehash_where;
  // The last view and domain, and their hash sum.
  const char* view;
  const char* domain;
  uint64_t scopehash;
};

state_t st{};

void stop(const char* why) {
  if (!st.off) errmsg("%s: conflicts between hosts are not checked further: %s\n", progname, why);
  st.off = true;
}

// The input and line of a number over the run.
const input_t* input_of(uint32_t where) {
  size_t i = st.ninputs;
  while (i > 1 && st.inputs[i - 1].base >= where) i--;
  return &st.inputs[i - 1];
}

uint64_t name_hash(const host_t* host) {
  if (st.namehash_where == st.where) return st.namehash;
  size_t len = host->namelen;
  if (len + 8 <= sizeof host->name) {
    // The name's buffer holds a word past its end: its last word is read
    // whole and cut, without a copy of the bytes.
    uint64_t h = len;
    const char* p = host->name;
    for (; len >= 8; p += 8, len -= 8) {
      uint64_t word;
      memcpy(&word, p, 8);
      h = mix(h, word);
    }
    uint64_t tail;
    memcpy(&tail, p, 8);
    uint64_t keep = len == 0 ? 0 : ~uint64_t(0) >> (64 - 8 * len);
    if constexpr (std::endian::native == std::endian::big) keep = ~(~uint64_t(0) >> (8 * len));
    tail &= keep;
    st.namehash = mix(h, tail);
  } else {
    st.namehash = hash_text(host->name, host->namelen);
  }
  st.namehash_where = st.where;
  return st.namehash;
}

// The record of key in t, or null after a warning when memory ran out.
[[gnu::always_inline]] inline cfrec_t* put(cftable_t* t, uint64_t key, uint32_t value,
                                           bool* added) {
  cfrec_t* rec = table_put(t, key, uint32_t(st.where), value, added);
  if (rec == nullptr) stop("out of memory");
  return rec;
}

// The warnings, apart from the checks: they are rare, and their buffers
// would cost every host.
[[gnu::noinline, gnu::cold]] void warn_address(const cfrec_t* first, const ip6_t* full,
                                               const host_t* host) {
  const input_t* before = input_of(first->where);
  const input_t* here = input_of(uint32_t(st.where));
  char addr[128];
  ip6tosqueezedstr(addr, sizeof addr, full, 1);
  errmsg("%s line %d: the address %s of host %s is also given to another host name in %s "
         "line %d\n", here->name, int(st.where - here->base), addr, host->name, before->name,
         int(first->where - before->base));
}

[[gnu::noinline, gnu::cold]] void warn_owner(const cfrec_t* first, const char* view,
                                             const char* domain, const host_t* host,
                                             uint32_t ttl) {
  const input_t* before = input_of(first->where);
  const input_t* here = input_of(uint32_t(st.where));
  char now[24] = "no TTL";
  char then[24] = "no TTL";
  if (ttl != 0) snprintf(now, sizeof now, "TTL %u", ttl);
  if (first->value != 0) snprintf(then, sizeof then, "TTL %u", first->value);
  errmsg("%s line %d: %s.%s%s%s has %s here and %s in %s line %d\n", here->name,
         int(st.where - here->base), host->name, domain, view != nullptr ? " in view " : "",
         view != nullptr ? view : "", now, then, before->name,
         int(first->where - before->base));
}

}  // namespace

cfrec_t* cftable_put(cftable_t* t, uint64_t key, uint32_t where, uint32_t value, bool* added) {
  return table_put(t, key, where, value, added);
}

void cftable_free(cftable_t* t) {
  free(t->recs);
  free(t->slots);
  *t = cftable_t{};
}

void conflict_line(const char* file, int line) {
  if (st.off) return;
  // A new input, or the same one read again, starts after the last line.
  if (file != st.file || line <= st.lastline) {
    if (st.ninputs == st.capinputs) {
      size_t cap = st.capinputs == 0 ? 8 : st.capinputs * 2;
      void* inputs = realloc(st.inputs, cap * sizeof *st.inputs);
      if (inputs == nullptr) return stop("out of memory");
      st.inputs = static_cast<input_t*>(inputs);
      st.capinputs = cap;
    }
    st.inputs[st.ninputs++] = {file, st.where};
    st.file = file;
    st.base = st.where;
  }
  st.lastline = line;
  st.where = st.base + uint64_t(line);
  if (st.where > UINT32_MAX) stop("too many lines");
}

void conflict_address(const ip6_t* prefix, const ip6_t* full, const host_t* host) {
  if (st.off || st.where == 0) return;
  uint64_t hi;
  uint64_t lo;
  memcpy(&hi, full->group, sizeof hi);
  memcpy(&lo, full->group + 4, sizeof lo);
  // Entries are told apart by their prefix record, which each owns.
  uint64_t key = mix(hi ^ uint64_t(uintptr_t(prefix)), lo);
  uint32_t tag = uint32_t(name_hash(host));
  bool added;
  const cfrec_t* rec = put(&st.addresses, key, tag, &added);
  if (rec != nullptr && !added && rec->value != tag) warn_address(rec, full, host);
}

void conflict_owner(const char* view, const char* domain, const host_t* host, uint64_t ttl) {
  if (st.off || st.where == 0 || host->namelen == 0) return;
  if (view != st.view || domain != st.domain || st.scopehash == 0) {
    st.view = view;
    st.domain = domain;
    st.scopehash = mix(view != nullptr ? hash_text(view, strlen(view)) : 1,
                       hash_text(domain, strlen(domain)));
  }
  uint64_t key = mix(name_hash(host), st.scopehash);
  uint32_t value = ttl < UINT32_MAX ? uint32_t(ttl) : UINT32_MAX;
  bool added;
  const cfrec_t* rec = put(&st.owners, key, value, &added);
  if (rec != nullptr && !added && rec->value != value) warn_owner(rec, view, domain, host, value);
}

void conflict_reset() {
  cftable_free(&st.addresses);
  cftable_free(&st.owners);
  free(st.inputs);
  st = state_t{};
}
