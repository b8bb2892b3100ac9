#include "conflict.h"

#include <strings.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "cftable.h"
#include "diag.h"
#include "fields.h"
#include "scope.h"
#include "settings.h"

namespace {

uint64_t mix(uint64_t a, uint64_t b) {
  unsigned __int128 m =
      (unsigned __int128)(a ^ 0x9e3779b97f4a7c15u) * (b ^ 0xd1b54a32d192ed03u);
  return uint64_t(m) ^ uint64_t(m >> 64);
}

// The word with its ASCII capitals made small, eight bytes at a time: DNS
// names differ in case and are one name.
uint64_t fold(uint64_t word) {
  constexpr uint64_t ones = 0x0101010101010101u;
  uint64_t low7 = word & (0x7f * ones);
  // Per byte, the top bit: past 'Z', at or past 'A', below 128.
  uint64_t above = low7 + (0x7f - 'Z') * ones;
  uint64_t from = low7 + (0x80 - 'A') * ones;
  uint64_t upper = (from ^ above) & ~word & (0x80 * ones);
  return word ^ (upper >> 2);
}

uint64_t hash_text(const char* text, size_t len) {
  uint64_t h = len;
  for (; len >= 8; text += 8, len -= 8) {
    uint64_t word;
    memcpy(&word, text, 8);
    h = mix(h, fold(word));
  }
  uint64_t tail = 0;
  memcpy(&tail, text, len);
  return mix(h, fold(tail));
}

// An input and the number its first line has over the whole run.
struct input_t {
  const char* name;
  uint64_t base;
};

// A line of a key after its first, kept when it may conflict where the
// first does not: its number over the run, its value (the tag of a host
// name, a TTL) and the line of the key kept before it (1 + the number of
// its link; 0: none, only the first).
struct link_t {
  uint32_t where;
  uint32_t value;
  uint32_t prev;
};

// The lines of one kind of key: the record of each key's first line, and,
// for a key met on a later line, a record whose value is 1 + the number of
// the last link kept for it (0: none yet).
struct lines_t {
  cftable_t first;
  cftable_t last;
};

// A record of the current line that met one of an earlier line: whether
// they conflict depends on what both lines were given (entries, views and
// domains), known when the line ends.
struct pending_t {
  cfrec_t first;   // a copy: the table may move its records before the end
  bool owner;      // else an address
  uint32_t value;  // this line's: the tag of its host name, or its TTL
  unsigned len;    // an address's prefix length, and its bits past it
  uint64_t hi;     // (as the address's groups lie in memory)
  uint64_t lo;
};

// The bits past the prefix of an address of the current line, by length.
struct seen_t {
  unsigned len;
  uint64_t hi;
  uint64_t lo;
};

struct state_t {
  lines_t addresses;
  lines_t owners;
  link_t* links;  // owned
  uint32_t nlinks;
  uint32_t caplinks;
  input_t* inputs;  // owned
  size_t ninputs;
  size_t capinputs;
  const char* file;  // the current input, and the number before its first line
  uint64_t base;
  int lastline;
  uint64_t where;  // the current line's number over the run; 0 before the first
  bool off;        // out of memory or of line numbers: nothing is checked
  // The prefix-list entries and the scopes that gave each line records,
  // by its number.
  uint16_t* entries;  // owned
  uint32_t* scopes;   // owned
  size_t capentries;
  // The current line: its host, what it checked, what waits for its end.
  const host_t* host;
  uint64_t namehash;
  uint64_t namehash_where;
  uint64_t address_where;
  unsigned address_len;
  // The bits past a prefix of length mask_len - 1 (0: none yet), as the
  // address's groups lie in memory.
  unsigned mask_len;
  uint64_t hi_mask;
  uint64_t lo_mask;
  uint64_t owner_where;
  pending_t pending[MAXPRFX + 1];
  int npending;
  seen_t seen[MAXPRFX];
  int nseen;
  // The entries that two scopes of one view with domains of their own
  // are bound to, found for the scope table and prefix list of these
  // sizes (1 + each: none found yet).
  unsigned twodomains;
  int twodomains_scopes;
  int twodomains_entries;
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

[[gnu::noinline]] uint64_t hash_name(const host_t* host) {
  size_t len = host->namelen;
  if (len + 8 <= sizeof host->name) {
    // The name's buffer holds a word past its end: its last word is read
    // whole and cut, without a copy of the bytes.
    uint64_t h = len;
    const char* p = host->name;
    for (; len >= 8; p += 8, len -= 8) {
      uint64_t word;
      memcpy(&word, p, 8);
      h = mix(h, fold(word));
    }
    uint64_t tail;
    memcpy(&tail, p, 8);
    uint64_t keep = len == 0 ? 0 : ~uint64_t(0) >> (64 - 8 * len);
    if constexpr (std::endian::native == std::endian::big) keep = ~(~uint64_t(0) >> (8 * len));
    tail &= keep;
    st.namehash = mix(h, fold(tail));
  } else {
    st.namehash = hash_text(host->name, host->namelen);
  }
  st.namehash_where = st.where;
  return st.namehash;
}

// The hash sum of the current line's host name, made once for the line.
[[gnu::always_inline]] inline uint64_t name_hash(const host_t* host) {
  return st.namehash_where == st.where ? st.namehash : hash_name(host);
}

// The record of key in t, or null after a warning when memory ran out.
[[gnu::always_inline]] inline cfrec_t* put(cftable_t* t, uint64_t key, uint32_t value,
                                           bool* added) {
  cfrec_t* rec = cftable_put(t, key, uint32_t(st.where), value, added);
  if (rec == nullptr) stop("out of memory");
  return rec;
}

// Groups 0 to 3 (or 4 to 7) of an address as one number, as they lie in
// memory; the same again of such a number.
uint64_t raw(const uint16_t* group) {
  uint64_t x;
  memcpy(&x, group, sizeof x);
  return x;
}
uint64_t swap_groups(uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) {
    x = x >> 32 | x << 32;
    x = (x & 0xffff0000ffff0000u) >> 16 | (x & 0x0000ffff0000ffffu) << 16;
  }
  return x;
}

// The masks of the bits past a prefix of length len, as the groups lie in
// memory.
void set_masks(unsigned len) {
  st.mask_len = len + 1;
  st.hi_mask = swap_groups(len >= 64 ? 0 : ~uint64_t(0) >> len);
  st.lo_mask = swap_groups(len <= 64 ? ~uint64_t(0) : len >= 128 ? 0 : ~uint64_t(0) >> (len - 64));
}

bool same_view(const char* a, const char* b) {
  return a == nullptr || b == nullptr ? a == b : strcmp(a, b) == 0;
}

const char* domain_of(const scope_t* sc) {
  return sc->domain != nullptr ? sc->domain : settings.origin;
}

// The view (null: none) and domain of the owner names that bit b of
// offered_t.scopes stands for.
void owner_of(int b, const char** view, const char** domain) {
  const scope_t* sc = b < MAXSCOPE ? scopeget(b) : nullptr;
  *view = sc != nullptr ? sc->view : nullptr;
  *domain = sc != nullptr ? domain_of(sc) : settings.origin;
}

// Whether the lines given the scopes before and now have an owner name in
// common, a view and a domain; the first of before's that now has too.
bool shared_owner(uint32_t before, uint32_t now, const char** view, const char** domain) {
  for (int i = 0; i <= MAXSCOPE; i++) {
    if (!(before >> i & 1)) continue;
    owner_of(i, view, domain);
    for (int j = 0; j <= MAXSCOPE; j++) {
      const char* v;
      const char* d;
      if (!(now >> j & 1)) continue;
      owner_of(j, &v, &d);
      if (same_view(*view, v) && strcasecmp(*domain, d) == 0) return true;
    }
  }
  return false;
}

// The first entry of length len under which line where and the current
// line, given offered, write a PTR record on one owner: an entry both have,
// in a view both have there (an entry without scope is one without view).
// -1: none.
int shared_entry(uint32_t where, unsigned len, offered_t offered) {
  unsigned common = st.entries[where] & offered.entries;
  for (int i = 0; i < prfxcount(); i++) {
    const prfx_t* e = prfxget(i);
    if (!(common >> i & 1) || e->prefix == nullptr || ip6getmask(e->prefix) != int(len))
      continue;
    if (e->nscope == 0) return i;
    for (int a = 0; a < e->nscope; a++) {
      if (!(st.scopes[where] & conflict_scopebit(e->scope[a]))) continue;
      for (int b = 0; b < e->nscope; b++)
        if ((offered.scopes & conflict_scopebit(e->scope[b])) &&
            same_view(e->scope[a]->view, e->scope[b]->view))
          return i;
    }
  }
  return -1;
}

// The address of the bits hi and lo past the prefix of entry e (of their
// length), as text.
void address_text(char* text, size_t size, const prfx_t* e, unsigned len, uint64_t hi,
                  uint64_t lo) {
  set_masks(len);
  uint64_t top = (raw(e->prefix->group) & ~st.hi_mask) | hi;
  uint64_t bottom = (raw(e->prefix->group + 4) & ~st.lo_mask) | lo;
  ip6_t full{};
  memcpy(full.group, &top, sizeof top);
  memcpy(full.group + 4, &bottom, sizeof bottom);
  full.ebit = 128;
  full.isset = 1;
  ip6tosqueezedstr(text, size, &full, 1);
}

// A link for the current line with value after the last of the key of
// last; false when memory ran out.
bool add_link(cfrec_t* last, uint32_t value) {
  if (st.nlinks == st.caplinks) {
    uint32_t cap = st.caplinks == 0 ? 64 : st.caplinks * 2;
    void* links = cap > st.caplinks ? realloc(st.links, size_t(cap) * sizeof *st.links) : nullptr;
    if (links == nullptr) return false;
    st.links = static_cast<link_t*>(links);
    st.caplinks = cap;
  }
  st.links[st.nlinks++] = {uint32_t(st.where), value, last->value};
  last->value = st.nlinks;
  return true;
}

// The meeting of the current line, given offered, with the earlier lines
// of a key: warns of the first of them it conflicts with, naming both
// lines (an address of another host name under an entry and view both
// have, an owner name with another TTL in a view and domain both have),
// and keeps the line when a later one may conflict with it where it
// conflicts with none kept before. Apart from the checks: it is rare, and
// its buffers would cost every host.
[[gnu::noinline, gnu::cold]] void resolve(const pending_t& p, offered_t offered) {
  lines_t* lines = p.owner ? &st.owners : &st.addresses;
  bool added;
  cfrec_t* last = put(&lines->last, p.first.key, 0, &added);
  if (last == nullptr) return;
  uint32_t before = 0;  // the line warned of (0: none), its value, where
  uint32_t value = 0;
  int entry = -1;
  const char* view = nullptr;
  const char* domain = nullptr;
  bool kept = false;  // a line of the same value given the same
  auto consider = [&](uint32_t where, uint32_t v) {
    if (v == p.value) {
      kept = kept || (st.entries[where] == offered.entries && st.scopes[where] == offered.scopes);
      return;
    }
    if (before != 0 && before < where) return;
    const char* vw;
    const char* dm;
    int i = p.owner ? (shared_owner(st.scopes[where], offered.scopes, &vw, &dm) ? 0 : -1)
                    : shared_entry(where, p.len, offered);
    if (i < 0) return;
    before = where;
    value = v;
    entry = i;
    view = p.owner ? vw : nullptr;
    domain = p.owner ? dm : nullptr;
  };
  consider(p.first.where, p.first.value);
  for (uint32_t l = last->value; l != 0; l = st.links[l - 1].prev)
    consider(st.links[l - 1].where, st.links[l - 1].value);
  if (!kept && !add_link(last, p.value)) stop("out of memory");
  if (before == 0) return;
  const input_t* there = input_of(before);
  const input_t* here = input_of(uint32_t(st.where));
  int hereline = int(st.where - here->base);
  int thereline = int(before - there->base);
  const host_t* host = st.host;
  if (p.owner) {
    char now[24] = "no TTL";
    char then[24] = "no TTL";
    if (p.value != 0) snprintf(now, sizeof now, "TTL %u", p.value);
    if (value != 0) snprintf(then, sizeof then, "TTL %u", value);
    shownname_t herename, therename;
    errmsg("%s line %d: %s.%s%s%s has %s here and %s in %s line %d\n",
           shownname(herename, here->name), hereline, host->name, domain,
           view != nullptr ? " in view " : "", view != nullptr ? view : "", now, then,
           shownname(therename, there->name), thereline);
    return;
  }
  char addr[128];
  address_text(addr, sizeof addr, prfxget(entry), p.len, p.hi, p.lo);
  shownname_t herename, therename;
  errmsg("%s line %d: the address %s of host %s is also given to another host name in %s "
         "line %d\n", shownname(herename, here->name), hereline, addr, host->name,
         shownname(therename, there->name), thereline);
}

// The first two scopes of entry e, given scopes (all: ~0u), of one view
// with domains of their own; false when there are none.
bool two_domains(const prfx_t* e, unsigned scopes, const scope_t** a, const scope_t** b) {
  for (int j = 1; j < e->nscope; j++) {
    for (int k = 0; k < j; k++) {
      const scope_t* x = e->scope[k];
      const scope_t* y = e->scope[j];
      if ((scopes & conflict_scopebit(x)) && (scopes & conflict_scopebit(y)) &&
          same_view(x->view, y->view) && strcasecmp(domain_of(x), domain_of(y)) != 0) {
        *a = x;
        *b = y;
        return true;
      }
    }
  }
  return false;
}

// The entries of the prefix list that two scopes of one view with
// domains of their own are bound to, found again when scopes were added.
unsigned twodomain_entries() {
  if (st.twodomains_scopes == scopecount() + 1 && st.twodomains_entries == prfxcount() + 1)
    return st.twodomains;
  st.twodomains = 0;
  for (int i = 0; i < prfxcount(); i++) {
    const scope_t* a;
    const scope_t* b;
    if (two_domains(prfxget(i), ~0u, &a, &b)) st.twodomains |= 1u << i;
  }
  st.twodomains_scopes = scopecount() + 1;
  st.twodomains_entries = prfxcount() + 1;
  return st.twodomains;
}

// Warns of each entry under which the current line, given offered, gets
// two PTR records on one owner: from two scopes of one view whose domains
// differ.
[[gnu::noinline]] void check_domains(offered_t offered) {
  if (!settings.reverse || st.off || (offered.entries & twodomain_entries()) == 0) return;
  const host_t* host = st.host;
  for (int i = 0; i < prfxcount(); i++) {
    const prfx_t* e = prfxget(i);
    const scope_t* a = nullptr;
    const scope_t* b = nullptr;
    if (!(offered.entries >> i & 1) || e->prefix == nullptr ||
        !two_domains(e, offered.scopes, &a, &b))
      continue;
    unsigned len = unsigned(ip6getmask(e->prefix));
    const seen_t* seen = st.seen;
    while (seen < st.seen + st.nseen && seen->len != len) seen++;
    if (seen == st.seen + st.nseen) continue;
    const input_t* here = input_of(uint32_t(st.where));
    char addr[128];
    address_text(addr, sizeof addr, e, len, seen->hi, seen->lo);
    shownname_t herename;
    errmsg("%s line %d: the address %s of host %s gets two PTR records %s%s, to %s.%s (scope "
           "%s) and %s.%s (scope %s)\n", shownname(herename, here->name),
           int(st.where - here->base), addr,
           host->name, a->view != nullptr ? "in view " : "without view",
           a->view != nullptr ? a->view : "", host->name, domain_of(a), a->name, host->name,
           domain_of(b), b->name);
  }
}

// The meetings of the current line, given offered, at its end.
[[gnu::noinline, gnu::cold]] void resolve_all(offered_t offered) {
  for (int i = 0; i < st.npending && !st.off; i++) resolve(st.pending[i], offered);
  st.npending = 0;
}

// Keeps a meeting with an earlier line for the end of the current one.
void meet(const pending_t& p) {
  if (st.npending < int(sizeof st.pending / sizeof st.pending[0])) st.pending[st.npending++] = p;
}

}  // namespace

// conflict_line for a new input, or a line past the room for its entries.
[[gnu::noinline]] static void new_input(const char* file, int line) {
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
  uint64_t where = st.base + uint64_t(line);
  if (where >= UINT32_MAX) return stop("too many lines");
  if (where >= st.capentries) {
    size_t cap = st.capentries == 0 ? size_t(1) << 16 : st.capentries * 2;
    while (cap <= where) cap *= 2;
    void* entries = realloc(st.entries, cap * sizeof *st.entries);
    if (entries != nullptr) st.entries = static_cast<uint16_t*>(entries);
    void* scopes = entries != nullptr ? realloc(st.scopes, cap * sizeof *st.scopes) : nullptr;
    if (scopes == nullptr) return stop("out of memory");
    st.scopes = static_cast<uint32_t*>(scopes);
    st.capentries = cap;
  }
}

void conflict_line(const char* file, int line, const host_t* host) {
  if (file != st.file || line <= st.lastline || st.base + uint64_t(line) >= st.capentries)
    new_input(file, line);
  if (st.off) return;
  st.lastline = line;
  st.where = st.base + uint64_t(line);
  st.host = host;
  st.npending = 0;
  st.nseen = 0;
}

namespace {

// The checks of conflict_address and conflict_forward, for a run that
// checks and a line.
[[gnu::always_inline]] inline void check_address(const ip6_t* prefix, const ip6_t* full,
                                                 uint32_t tag) {
  // Entries of one length give a host the same bits past the prefix: one
  // record stands for all of them.
  unsigned len = unsigned(prefix->ebit - prefix->sbit);
  if (st.address_where == st.where && st.address_len == len) return;
  st.address_where = st.where;
  st.address_len = len;
  if (len + 1 != st.mask_len) set_masks(len);
  uint64_t hi = raw(full->group) & st.hi_mask;
  uint64_t lo = raw(full->group + 4) & st.lo_mask;
  if (st.nseen < MAXPRFX) st.seen[st.nseen++] = {len, hi, lo};
  uint64_t key = mix(hi ^ (uint64_t(len) << 56), lo);
  bool added;
  const cfrec_t* rec = put(&st.addresses.first, key, tag, &added);
  if (rec != nullptr && !added && rec->where != st.where) meet({*rec, false, tag, len, hi, lo});
}

[[gnu::always_inline]] inline void check_owner(const host_t* host, uint64_t namehash,
                                               uint64_t ttl) {
  if (host->namelen == 0 || st.owner_where == st.where) return;
  st.owner_where = st.where;
  static_assert(MAXTTL <= UINT32_MAX);
  uint32_t value = uint32_t(ttl);
  bool added;
  const cfrec_t* rec = put(&st.owners.first, namehash, value, &added);
  if (rec != nullptr && !added && rec->where != st.where) meet({*rec, true, value, 0, 0, 0});
}

}  // namespace

void conflict_address(const ip6_t* prefix, const ip6_t* full, const host_t* host) {
  if (st.off || st.where == 0) return;
  check_address(prefix, full, uint32_t(name_hash(host)));
}

void conflict_forward(const ip6_t* prefix, const ip6_t* full, const host_t* host, uint64_t ttl) {
  if (st.off || st.where == 0) return;
  uint64_t namehash = name_hash(host);
  check_address(prefix, full, uint32_t(namehash));
  check_owner(host, namehash, ttl);
}

void conflict_endline(offered_t offered) {
  if (st.off || st.where == 0) return;
  st.entries[st.where] = uint16_t(offered.entries);
  st.scopes[st.where] = offered.scopes;
  if (st.npending != 0) resolve_all(offered);
  // Two domains of one view on an entry give two PTR records on its owner:
  // only for lines given two scopes or more.
  unsigned scopes = offered.scopes & (CONFLICT_NOSCOPE - 1);
  if ((scopes & (scopes - 1)) != 0) check_domains(offered);
}


void conflict_reset() {
  for (lines_t* lines : {&st.addresses, &st.owners}) {
    cftable_free(&lines->first);
    cftable_free(&lines->last);
  }
  free(st.links);
  free(st.inputs);
  free(st.entries);
  free(st.scopes);
  st = state_t{};
}

void conflict_stop() {
  conflict_reset();
  st.off = true;
}
