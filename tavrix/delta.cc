#include "delta.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "conflict.h"
#include "diag.h"
#include "generate.h"
#include "hostfile.h"
#include "settings.h"
#include "spool.h"
#include "scope.h"
#include "subnet.h"

static_assert(sizeof(digest_t) == 32, "a record costs 32 bytes of memory");

namespace {

// FNV-1a, finished by the mixer of splitmix64 so that every bit of the
// text reaches every bit of the digest. Names go in with their ASCII
// capitals made small: DNS takes names that differ only in case for one
// name, in owners and in PTR data alike.
struct namehash_t {
  uint64_t h = 0xcbf29ce484222325u;
  void name(const char* s) {
    for (; *s != '\0'; s++) byte(uint8_t(*s >= 'A' && *s <= 'Z' ? *s - 'A' + 'a' : *s));
  }
  void byte(unsigned char c) { h = (h ^ c) * 0x100000001b3u; }
  uint64_t end() const {
    uint64_t z = h;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
};

bool same_record(const digest_t& a, const digest_t& b) {
  return a.addr[0] == b.addr[0] && a.addr[1] == b.addr[1] && a.name == b.name;
}

// Record, then TTL, then the order met: the first of a run of equal
// records with one TTL is the one met first.
bool record_order(const digest_t& a, const digest_t& b) {
  if (a.addr[0] != b.addr[0]) return a.addr[0] < b.addr[0];
  if (a.addr[1] != b.addr[1]) return a.addr[1] < b.addr[1];
  if (a.name != b.name) return a.name < b.name;
  if (a.ttl != b.ttl) return a.ttl < b.ttl;
  return a.seq < b.seq;
}

bool seq_order(const digest_t& a, const digest_t& b) { return a.seq < b.seq; }

// The end of the run of records equal to v[i].
size_t run_end(const recset_t* set, size_t i) {
  size_t e = i + 1;
  while (e < set->n && same_record(set->v[e], set->v[i])) e++;
  return e;
}

// Whether the runs v[i, ie) and w[j, je) of one record hold the same TTLs.
bool same_ttls(const digest_t* v, size_t i, size_t ie, const digest_t* w, size_t j, size_t je) {
  while (i < ie && j < je) {
    if (v[i].ttl != w[j].ttl) return false;
    uint32_t ttl = v[i].ttl;
    while (i < ie && v[i].ttl == ttl) i++;
    while (j < je && w[j].ttl == ttl) j++;
  }
  return i == ie && j == je;
}

// Keeps the first record of each TTL of the run set->v[j, je) at *kept.
void keep_ttls(recset_t* set, size_t j, size_t je, size_t* kept) {
  while (j < je) {
    digest_t first = set->v[j];
    while (j < je && set->v[j].ttl == first.ttl) j++;
    set->v[(*kept)++] = first;
  }
}

// The kept records, in the order met, in a block of their size.
void keep_only(recset_t* set, size_t kept) {
  set->n = kept;
  std::sort(set->v, set->v + kept, seq_order);
  if (kept == 0) {
    recset_free(set);
    return;
  }
  void* smaller = realloc(set->v, kept * sizeof(digest_t));
  if (smaller != nullptr) {
    set->v = static_cast<digest_t*>(smaller);
    set->cap = kept;
  }
}

}  // namespace

digest_t digest_of(bool ptr, const ip6_t* full, const char* hostname, const char* domain,
                   uint64_t ttl, uint32_t seq) {
  digest_t d{};
  for (int g = 0; g < 8; g++) d.addr[g / 4] = (d.addr[g / 4] << 16) | full->group[g];
  namehash_t h;
  h.byte(ptr ? 'P' : 'A');
  h.name(hostname);
  // The end of the host name: "a.b" in "c." and "a" in "b.c." differ by
  // their zone.
  h.byte(0);
  h.name(domain);
  d.name = h.end();
  d.ttl = uint32_t(ttl);
  d.seq = seq;
  return d;
}

void recset_add(recset_t* set, const digest_t& d) {
  if (set->n == set->cap) {
    // Half again, not twice: the block is most of the run's memory, and
    // realloc moves a large one without copying it.
    size_t cap = set->cap < 4096 ? 4096 : set->cap + set->cap / 2;
    void* grown = realloc(set->v, cap * sizeof(digest_t));
    if (grown == nullptr) errexit("out of memory for the records of the host files\n");
    set->v = static_cast<digest_t*>(grown);
    set->cap = cap;
  }
  set->v[set->n++] = d;
}

void recset_free(recset_t* set) {
  free(set->v);
  set->v = nullptr;
  set->n = set->cap = 0;
}

deltacount_t delta_diff(recset_t* old, recset_t* fresh) {
  std::sort(old->v, old->v + old->n, record_order);
  std::sort(fresh->v, fresh->v + fresh->n, record_order);
  deltacount_t count{};
  // What is kept is written over what has been read: a run of records
  // keeps at most one entry per entry it has.
  size_t dels = 0;
  size_t adds = 0;
  size_t i = 0;
  size_t j = 0;
  while (i < old->n || j < fresh->n) {
    int order = i == old->n                           ? 1
                : j == fresh->n                       ? -1
                : same_record(old->v[i], fresh->v[j]) ? 0
                : record_order(old->v[i], fresh->v[j]) ? -1
                                                       : 1;
    size_t ie = order <= 0 ? run_end(old, i) : i;
    size_t je = order >= 0 ? run_end(fresh, j) : j;
    if (order <= 0) count.oldrecords++;
    if (order < 0) count.deleted++;
    if (order != 0 || !same_ttls(old->v, i, ie, fresh->v, j, je)) {
      // A delete takes the record whatever its TTL: one is enough.
      if (order <= 0) old->v[dels++] = old->v[i];
      keep_ttls(fresh, j, je, &adds);
    }
    i = ie;
    j = je;
  }
  count.dels = dels;
  count.adds = adds;
  keep_only(old, dels);
  keep_only(fresh, adds);
  return count;
}

bool delta_too_large(const deltacount_t& count) { return count.deleted > count.oldrecords / 2; }

namespace {

// An input of a set, open from the first reading to the last.
struct deltafile_t {
  FILE* fp;
  const char* name;
  off_t start;  // where its text begins
  bool owned;
};

// The inputs of both sets; closes what it opened, whichever way the run
// goes on.
struct deltafiles_t {
  std::vector<deltafile_t> files;
  ~deltafiles_t() {
    for (const deltafile_t& f : files)
      if (f.owned) fclose(f.fp);
  }
};

// A pipe or a terminal cannot be read twice: its text is copied into a
// temporary, which both readings read.
FILE* copy_to_temporary(FILE* in, const char* name) {
  FILE* copy = fdopen(spool_temporary(), "w+");
  shownname_t shown;
  if (copy == nullptr) errexit("cannot copy %s: %s\n", shownname(shown, name), strerror(errno));
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0)
    if (fwrite(buf, 1, n, copy) != n) break;
  if (ferror(in)) errexit("error reading %s: %s\n", shownname(shown, name), strerror(errno));
  if (fflush(copy) != 0 || ferror(copy) || fseeko(copy, 0, SEEK_SET) != 0)
    errexit("error copying %s: %s\n", shownname(shown, name), strerror(errno != 0 ? errno : EIO));
  return copy;
}

// Opens the inputs of a set, after those of the sets before it; the names
// that cannot be opened are left out, warned of and make the run
// incomplete. Returns the index of its first input.
size_t open_set(deltafiles_t* all, deltainput_t set) {
  size_t first = all->files.size();
  for (int k = 0; k < (set.count > 0 ? set.count : 1); k++) {
    const char* arg = set.count > 0 ? set.names[k] : nullptr;
    FILE* fp = hostfile_open(arg);
    if (fp == nullptr) continue;
    const char* name = hostfile_name(arg);
    bool owned = fp != stdin;
    struct stat st;
    off_t start = fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode) ? ftello(fp) : -1;
    if (start < 0) {
      FILE* copy = copy_to_temporary(fp, name);
      if (owned) fclose(fp);
      fp = copy;
      start = 0;
      owned = true;
    }
    all->files.push_back({fp, name, start, owned});
  }
  return first;
}

// Reads the inputs [first, end) of all as one set: subnets, scopes and
// conflicts between hosts as its own files give them, none from another
// set. The conflicts are checked at the first reading only (check).
void read_set(const deltafiles_t& all, size_t first, size_t end, bool check) {
  scope_reset();
  subnet_reset();
  if (check)
    conflict_reset();
  else
    conflict_stop();
  for (size_t k = first; k < end; k++) {
    const deltafile_t& f = all.files[k];
    clearerr(f.fp);
    if (fseeko(f.fp, f.start, SEEK_SET) != 0)
      errexit("cannot read %s again: %s\n", f.name, strerror(errno));
    parsehoststream(f.fp, f.name, gen_dns);
  }
}

// The set the records go to at the first reading; at the second, the
// records to write and how far they have come.
recset_t* collecting = nullptr;
const recset_t* writing = nullptr;
bool writing_adds = false;
size_t written = 0;
uint32_t met = 0;

[[noreturn]] void changed_between_readings() {
  errexit("the host files changed while they were read\n");
}

void collect(const updaterec_t* rec) {
  if (collecting->seq == UINT32_MAX) errexit("too many records in the host files\n");
  collecting->seq++;
  recset_add(collecting, digest_of(rec->ptr, rec->full, rec->hostname, rec->domain, rec->ttl,
                                   collecting->seq));
}

void write_kept(const updaterec_t* rec) {
  met++;
  if (written == writing->n || writing->v[written].seq != met) return;
  digest_t d = digest_of(rec->ptr, rec->full, rec->hostname, rec->domain, rec->ttl, met);
  const digest_t& want = writing->v[written];
  if (!same_record(d, want) || d.ttl != want.ttl) changed_between_readings();
  spool_update(rec, writing_adds);
  written++;
}

// Writes the kept records of set from the inputs [first, end), as adds or
// deletes.
void write_set(const deltafiles_t& all, size_t first, size_t end, const recset_t* set,
               uint32_t records, bool adds) {
  if (set->n == 0) return;
  writing = set;
  writing_adds = adds;
  written = 0;
  met = 0;
  gen_set_update_sink(write_kept);
  read_set(all, first, end, false);
  if (met != records || written != set->n) changed_between_readings();
}

// Warns of the scopes of the set just read that bind no prefix, unless a
// bad line was found; returns the prefixes that lie in no scope of the set.
unsigned warn_scopes() {
  if (hostfile_badlines() > 0) return 0;
  scopewarnscopes();
  return prfxunscoped();
}

// The inputs [first, end) of a set and its prefixes that lie in no scope
// of its files (prfxunscoped).
struct setunscoped_t {
  size_t first;
  size_t end;
  unsigned entries;
};

// Warns once of each prefix that lies in no scope: the sets share the
// prefixes, so one the files of both leave out is the same warning; one
// that only one set leaves out names that set's files.
void warn_unscoped(const deltafiles_t& all, setunscoped_t old, setunscoped_t fresh) {
  prfxwarnunscoped(old.entries & fresh.entries, nullptr);
  for (const setunscoped_t& set : {old, fresh}) {
    unsigned only = set.entries & ~(old.entries & fresh.entries);
    if (only == 0) continue;
    std::string names;
    std::vector<char> shown(safetext_size(PATH_MAX));
    for (size_t k = set.first; k < set.end; k++)
      names += (k > set.first ? ", " : "") +
               std::string(safetext(shown.data(), shown.size(), all.files[k].name, PATH_MAX));
    prfxwarnunscoped(only, names.c_str());
  }
}

// The state of the readings back to none, however delta_run ends.
struct readings_t {
  recset_t old{};
  recset_t fresh{};
  int verbose = settings.verbose;
  ~readings_t() {
    gen_set_update_sink(nullptr);
    errmsg_quiet(false);
    settings.verbose = verbose;
    collecting = nullptr;
    writing = nullptr;
    recset_free(&old);
    recset_free(&fresh);
  }
};

}  // namespace

size_t delta_run(deltainput_t old, deltainput_t fresh, bool allowshrink) {
  TX_ASSERT(spool_isopen());
  deltafiles_t all;
  size_t oldfirst = open_set(&all, old);
  size_t freshfirst = open_set(&all, fresh);
  size_t freshend = all.files.size();
  readings_t r;
  // The first reading checks every line and gives every warning; the
  // echo of host lines and the debug commands belong to the reading that
  // writes.
  settings.verbose = 0;
  gen_set_update_sink(collect);
  collecting = &r.old;
  read_set(all, oldfirst, freshfirst, true);
  unsigned oldunscoped = warn_scopes();
  collecting = &r.fresh;
  read_set(all, freshfirst, freshend, true);
  unsigned freshunscoped = warn_scopes();
  if (hostfile_badlines() == 0)
    warn_unscoped(all, {oldfirst, freshfirst, oldunscoped}, {freshfirst, freshend, freshunscoped});
  conflict_reset();
  settings.verbose = r.verbose;
  // A bad line ends the run once the reader has reported them all.
  if (run_incomplete || hostfile_badlines() > 0) return 0;
  uint32_t oldrecords = r.old.seq;
  uint32_t freshrecords = r.fresh.seq;
  deltacount_t count = delta_diff(&r.old, &r.fresh);
  if (delta_too_large(count) && !allowshrink) {
    errmsg("%s: refusing to delete %zu of the %zu records of the old host files, more than "
           "half; -A (--allow-shrink) allows it\n",
           progname, count.deleted, count.oldrecords);
    run_incomplete = 1;
    return 0;
  }
  errmsg_quiet(true);
  write_set(all, oldfirst, freshfirst, &r.old, oldrecords, false);
  write_set(all, freshfirst, freshend, &r.fresh, freshrecords, true);
  return count.dels + count.adds;
}
