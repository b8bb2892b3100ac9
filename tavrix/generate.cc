#include "generate.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "conflict.h"
#include "diag.h"
#include "filep.h"
#include "hostfile.h"
#include "names.h"
#include "records.h"
#include "settings.h"
#include "spool.h"

// Stands in for the scope of prefixes that have none.
static const scope_t default_scope = {"none", nullptr, nullptr, 0, nullptr, nullptr, 0};

// The record of a host's address on stdout or in its file.
struct target_t {
  FILE* fp;
  const char* name;  // for messages
};

static ssize_t discard_write(void*, const char*, size_t n) { return ssize_t(n); }

// The stream that drops what is written to it, made at its first use.
[[gnu::noinline]] static FILE* discard_stream() {
  static FILE* discard = nullptr;
  if (discard == nullptr) {
    static const cookie_io_functions_t io = {nullptr, discard_write, nullptr, nullptr};
    discard = fopencookie(nullptr, "w", io);
    if (discard == nullptr) errexit("out of memory\n");
  }
  return discard;
}

// Where the records of standard output go: a dry run makes them all the
// same, and drops them.
static target_t stdout_target() {
  return {settings.dryrun ? discard_stream() : stdout, "standard output"};
}

// Which -l options selected a record so far.
static bool lookup_matched[MAXLOOKUP];

int lookup_unmatched() {
  int count = 0;
  for (int i = 0; i < settings.nlookup; i++) {
    if (lookup_matched[i]) continue;
    char quote[safetext_size(NAME_MAXTEXT)];
    errmsg("%s: no host matched -l %s\n", progname,
           safetext(quote, sizeof quote, settings.lookup[i], NAME_MAXTEXT));
    count++;
  }
  return count;
}

// Where update records go instead of the spool, or none.
static update_sink_t update_sink = nullptr;

void gen_set_update_sink(update_sink_t sink) { update_sink = sink; }

// Whether an update for hostname in domain is to be written: -l picks the
// hosts they are for. Notes each -l that picks it.
static bool update_wanted(const char* hostname, const char* domain) {
  if (settings.nlookup == 0) return true;
  bool wanted = false;
  for (int i = 0; i < settings.nlookup; i++) {
    if (!lookup_names(i, hostname, domain)) continue;
    lookup_matched[i] = true;
    wanted = true;
  }
  return wanted;
}

// The name of hostname in domain, "HOST.DOMAIN", into buf; "" when DNS
// could not hold it.
static const char* host_in_domain(char (&buf)[NAME_MAXTEXT + 1], const char* hostname,
                                  const char* domain) {
  size_t hostlen = strlen(hostname);
  size_t domainlen = strlen(domain);
  if (!name_fits(hostlen, domainlen)) return "";
  *name_put(buf, hostname, hostlen, domain, domainlen) = '\0';
  return buf;
}


// The target is written out in full; a name DNS cannot hold is refused
// rather than handed to the zone.
[[noreturn]] static void ptr_target_too_long(const char* hostname, const char* domain) {
  errexit("PTR target of host %s in domain %s is longer than %zu characters\n", hostname,
          domain, NAME_MAXTEXT);
}

// The name of an update record, HOST.DOMAIN, into buf: the owner of an
// AAAA update, the target of a PTR update. One DNS cannot hold ends the run.
static const char* update_name(char (&buf)[NAME_MAXTEXT + 1], const updaterec_t* rec) {
  if (*host_in_domain(buf, rec->hostname, rec->domain) != '\0') return buf;
  if (rec->ptr) ptr_target_too_long(rec->hostname, rec->domain);
  errexit("owner name of host %s in domain %s is longer than %zu characters\n", rec->hostname,
          rec->domain, NAME_MAXTEXT);
}

// The AAAA update's zone is DOMAIN; a PTR update's owner is the whole
// ip6.arpa. name of the address, its zone the reverse zone of the split.
void spool_update(const updaterec_t* rec, bool add) {
  char name[NAME_MAXTEXT + 1];
  update_name(name, rec);
  char line[UPDATE_LINE_MAX + 1];
  int len;
  if (!rec->ptr) {
    char addr[128];
    if (rec->full != nullptr) ip6tosqueezedstr(addr, sizeof addr, rec->full, 1);
    len = format_update(line, sizeof line, add ? GEN_UPDATE_ADD : GEN_UPDATE_DEL, name,
                        rec->ttl, rec->full != nullptr ? addr : nullptr);
    spool_add(rec->domain, line, (size_t)len);
    return;
  }
  char owner[ARPA_NAME_MAX];
  char zone[ARPA_NAME_MAX];
  format_arpa_name(owner, rec->full, 32);
  format_arpa_name(zone, rec->full, settings.bits / 4);
  len = format_ptr_update(line, sizeof line, add ? GEN_PTR_ADD : GEN_PTR_DEL, owner, rec->ttl,
                          name);
  spool_add(zone, line, (size_t)len);
}

// A sink gets the records the spool would: their names checked alike. The
// delete entry without prefix, which has no address, always spools: the
// delta has no such entries.
static void gen_update_record(const updaterec_t* rec, bool add) {
  if (update_sink == nullptr || rec->full == nullptr) {
    spool_update(rec, add);
    return;
  }
  char name[NAME_MAXTEXT + 1];
  update_name(name, rec);
  update_sink(rec);
}

// The reader refuses continuation lines in update mode: no extra text
// comes here.
static void gen_update(int type, const ip6_t* full, const char* hostname,
                       const char* domain, uint64_t ttl) {
  if (!update_wanted(hostname, domain)) return;
  const updaterec_t rec = {false, full, hostname, domain, ttl};
  gen_update_record(&rec, type != GEN_UPDATE_DEL);
}

static void gen_ptr_update(int type, const ip6_t* full, const char* hostname,
                           const char* domain, uint64_t ttl) {
  if (!update_wanted(hostname, domain)) return;
  const updaterec_t rec = {true, full, hostname, domain, ttl};
  gen_update_record(&rec, type != GEN_PTR_DEL);
}

// The pooled stream of the forward file of scope sc and domain, its name in
// fname (255 bytes); a failure ends the run.
static FILE* open_forward(char* fname, const scope_t* sc, const char* domain) {
  int n = format_fwd_fname(fname, 255, sc->view, domain);
  if (n >= 255)
    errexit("forward output file name for domain %s is longer than 254 characters\n", domain);
  FILE* fp = filep_open(fname);
  if (fp == nullptr)
    errexit("error in opening forward outputfile %s: %s\n", fname, strerror(errno));
  return fp;
}

// Every forward file the run is responsible for is written, even when no
// host gave it a record: otherwise the file of a view whose last host went
// would keep that host.
void open_forward_files() {
  char fname[255];
  for (prfx_t* e = prfxfirst(); e != nullptr; e = prfxnext()) {
    if (e->prefix == nullptr || e->action != 0) continue;
    for (int k = 0; k < (e->nscope > 0 ? e->nscope : 1); k++) {
      const scope_t* sc = e->nscope > 0 ? e->scope[k] : &default_scope;
      open_forward(fname, sc, sc->domain != nullptr ? sc->domain : settings.origin);
    }
  }
}

static void gen_forward(const ip6_t* full, const scope_t* sc, const char* hostname,
                        const char* domain, uint64_t ttl, const char* extra) {
  target_t out = stdout_target();
  char fname[255];
  if (settings.writemode != 0) out = {open_forward(fname, sc, domain), fname};
  char addr[128];
  if (settings.squeeze >= 1)
    ip6tosqueezedstr(addr, sizeof addr, full, settings.squeeze >= 2);
  else
    ip6tostr(addr, sizeof addr, full);
  print_forward(out.fp, hostname, ttl, addr);
  if (extra != nullptr && *extra != '\0') fputs_unlocked(extra, out.fp);
  checkwrite(out.fp, out.name);
}

// A reverse file the run writes: the reverse zone of its records (the
// address cut at the split) and the prefix that wrote to it first.
struct revfile_t {
  char* name;  // owned; none while the slot is free
  ip6_t zone;
  const ip6_t* prefix;
};
// The pool opens at most MAXFILES files; the rest is room for probing.
static revfile_t revfiles[2 * MAXFILES];

// The slot of name in revfiles: its own, or the free one it would take.
static revfile_t* revfile_slot(const char* name) {
  uint64_t h = 14695981039346656037u;  // FNV-1a
  for (const char* p = name; *p != '\0'; p++) h = (h ^ (unsigned char)*p) * 1099511628211u;
  size_t i = h % (2 * MAXFILES);
  while (revfiles[i].name != nullptr && strcmp(revfiles[i].name, name) != 0)
    i = (i + 1) % (2 * MAXFILES);
  return &revfiles[i];
}

// Whether the reverse files of the run are noted: for the -v list of files
// not written, and where two prefixes to add could share a file. A run of
// one prefix and no -v, the most common, spends nothing on them.
static int track_revfiles = -1;  // -1: not known yet

static bool tracking() {
  if (track_revfiles < 0) {
    int adds = 0;
    for (int i = 0; i < prfxcount(); i++)
      if (prfxget(i)->prefix != nullptr && prfxget(i)->action == 0) adds++;
    track_revfiles = settings.verbose >= 1 || adds > 1;
  }
  return track_revfiles != 0;
}

// The two files each prefix wrote its last reverse records to: hosts come
// in runs of one subnet, so most records go where one of the prefix's last
// ones went (two, for a prefix of two views), and need no look-up.
static revfile_t* recent[MAXPRFX][2];

// Notes that prefix writes the reverse record of full into fname. Owner
// names are relative to the reverse zone of the split, so a file whose
// records belong to two zones would serve each zone the other's: such a
// run is refused (before any file is replaced). One prefix writes the
// records of one zone into a file, as its name holds the nibbles between
// prefix and split.
static void claim_revfile(const char* fname, const ip6_t* full, int split,
                          const ip6_t* prefix) {
  int e = 0;
  while (e < prfxcount() - 1 && prfxget(e)->prefix != prefix) e++;
  revfile_t** mine = recent[e];
  for (int k = 0; k < 2; k++)
    if (mine[k] != nullptr && strcmp(mine[k]->name, fname) == 0) return;
  revfile_t* f = revfile_slot(fname);
  if (f->name != nullptr) {
    mine[1] = mine[0];
    mine[0] = f;
  }
  if (f->name != nullptr && f->prefix == prefix) return;
  ip6_t zone;
  ip6copy(&zone, full);
  ip6truncate(&zone, 4 * split);
  if (f->name == nullptr) {
    // The pool ends the run before a file beyond its limit is claimed.
    f->name = strdup(fname);
    if (f->name == nullptr)
      errexit("%s:%d claim_revfile(): out of memory\n", __FILE_NAME__, __LINE__);
    f->zone = zone;
    f->prefix = prefix;
    mine[1] = mine[0];
    mine[0] = f;
    return;
  }
  if (ip6cmp(&f->zone, &zone) == 0) return;
  char first[64];
  char second[64];
  errexit("prefixes %s and %s would both write reverse records into %s, each relative to a "
          "reverse zone of its own: with -z (--zone-files) every reverse zone gets a file of "
          "its own\n",
          ip6tosqueezedstr(first, sizeof first, f->prefix, 1),
          ip6tosqueezedstr(second, sizeof second, prefix, 1), fname);
}

static void gen_rev_dns(const ip6_t* full, const ip6_t* prefix, const scope_t* sc,
                        const char* hostname, const char* domain, uint64_t ttl) {
  int length = ip6getmask(prefix);
  int mask_nibbles = length > 0 ? length / 4 : 0;
  int split = settings.bits / 4;
  unsigned long subnet = 0;
  TX_ASSERT(ip6isset(full) && split <= 32);
  // The nibbles straight from the groups: the accessor's checks per nibble
  // were a good part of a reverse line.
  for (int j = mask_nibbles; j < split; j++)
    subnet = (subnet << 4) | ((full->group[j / 4] >> (4 * (3 - j % 4))) & 0xfu);
  int width = split > mask_nibbles ? split - mask_nibbles : 0;
  if (!name_fits(strlen(hostname), strlen(domain))) ptr_target_too_long(hostname, domain);
  target_t out = stdout_target();
  char fname[255];
  if (settings.writemode != 0) {
    int n = settings.zonefiles ? format_revzone_fname(fname, sizeof fname, sc->view, full, split)
                               : format_rev_fname(fname, sizeof fname, sc->view, width, subnet);
    if ((size_t)n >= sizeof fname)
      errexit("reverse output file name for view %s is longer than 254 characters\n",
              sc->view);
    if (tracking()) claim_revfile(fname, full, split, prefix);
    out = {filep_open(fname), fname};
    if (out.fp == nullptr)
      errexit("error in opening reverse outputfile for subnet %0*lx: %s: %s\n", width, subnet,
              fname, strerror(errno));
  }
  print_rev_dns(out.fp, full, split, ttl, hostname, domain, subnet);
  checkwrite(out.fp, out.name);
}

int gen_dns(int type, const ip6_t* prefix, const scope_t* scope, const host_t* host,
            const ip6_t* hostid, ip6_t* subnetid, const char* extra) {
  if (type != GEN_UPDATE_ADD && type != GEN_UPDATE_DEL && type != GEN_FORWARD &&
      type != GEN_REVERSE && type != GEN_PTR_ADD && type != GEN_PTR_DEL)
    errexit("fatal error: illegal gen_dns type %d\n", type);
  const scope_t* sc = scope != nullptr ? scope : &default_scope;
  const char* domain = sc->domain != nullptr ? sc->domain : settings.origin;
  uint64_t ttl = host->ttl != 0 ? host->ttl : settings.ttl;
  if (prefix == nullptr) {
    // The delete entry without prefix removes the host's whole AAAA set, and
    // nothing else.
    if (type == GEN_UPDATE_DEL) gen_update(type, nullptr, host->name, domain, ttl);
    return 1;
  }
  ip6_t full;
  ip6copy(&full, prefix);
  ip6setsbit(subnetid, (int)ip6getebit(&full));
  ip6append(&full, subnetid);
  ip6append(&full, hostid);
  // Conflicts are checked once per entry: by its forward (or update) call,
  // or by its reverse call when there is none.
  if (type == GEN_FORWARD || type == GEN_UPDATE_ADD) {
    conflict_forward(prefix, &full, host, ttl);
  } else if ((type == GEN_REVERSE || type == GEN_PTR_ADD) && !settings.forward) {
    conflict_address(prefix, &full, host);
  }
  switch (type) {
    case GEN_UPDATE_ADD:
    case GEN_UPDATE_DEL: gen_update(type, &full, host->name, domain, ttl); break;
    case GEN_FORWARD: gen_forward(&full, sc, host->name, domain, ttl, extra); break;
    case GEN_REVERSE: gen_rev_dns(&full, prefix, sc, host->name, domain, ttl); break;
    case GEN_PTR_ADD:
    case GEN_PTR_DEL: gen_ptr_update(type, &full, host->name, domain, ttl); break;
  }
  return 1;
}

// Whether name is that of a reverse file the run writes for scope sc (its
// view) and prefix: the subnet number in the width the prefix gives, or
// with -z a reverse zone inside the prefix.
static bool rev_fname_matches(const char* name, const scope_t* sc, const ip6_t* prefix) {
  const char* tail = rev_fname_tail(name, sc->view);
  if (tail == nullptr) return false;
  int length = ip6getmask(prefix);
  int split = settings.bits / 4;
  if (!settings.zonefiles) {
    int width = split - (length > 0 ? length / 4 : 0);
    size_t digits = width > 0 ? size_t(width) : 1;
    size_t n = strspn(tail, "0123456789abcdef");
    return n == digits && tail[n] == '\0' && (width > 0 || tail[0] == '0');
  }
  // The nibbles of the zone, lowest first, each with its dot; then ip6.arpa.
  ip6_t zone;
  ip6copy(&zone, prefix);
  ip6truncate(&zone, 4 * split);
  for (int j = split - 1; j >= 0; j--, tail += 2) {
    const char* hex = "0123456789abcdef";
    const char* digit = tail[0] != '\0' ? strchr(hex, tail[0]) : nullptr;
    if (digit == nullptr || tail[1] != '.') return false;
    ip6setnibble(&zone, j, int(digit - hex));
  }
  if (strcmp(tail, "ip6.arpa") != 0) return false;
  // Inside the prefix: the two agree up to the shorter of prefix and zone.
  ip6_t inside;
  ip6copy(&inside, prefix);
  int common = length < 4 * split ? length : 4 * split;
  ip6truncate(&inside, common);
  ip6truncate(&zone, common);
  return ip6cmp(&inside, &zone) == 0;
}

// Whether name is that of a reverse file the run writes, for any prefix to
// add and scope.
static bool rev_fname_of_run(const char* name) {
  for (int i = 0; i < prfxcount(); i++) {
    const prfx_t* e = prfxget(i);
    if (e->prefix == nullptr || e->action != 0) continue;
    for (int k = 0; k < (e->nscope > 0 ? e->nscope : 1); k++)
      if (rev_fname_matches(name, e->nscope > 0 ? e->scope[k] : &default_scope, e->prefix))
        return true;
  }
  return false;
}

void report_unwritten(bool dryrun) {
  if (settings.writemode == 0 || !settings.reverse) return;
  struct dirent** list = nullptr;
  int n = scandir(".", &list, nullptr, alphasort);
  if (n < 0) {
    errmsg("cannot list the output folder .: %s\n", strerror(errno));
    return;
  }
  for (int i = 0; i < n; i++) {
    const char* name = list[i]->d_name;
    struct stat st;
    if (revfile_slot(name)->name == nullptr && rev_fname_of_run(name) &&
        stat(name, &st) == 0 && S_ISREG(st.st_mode))
      errmsg("%s by this run %s\n", dryrun ? "would not be written" : "not written", name);
    free(list[i]);
  }
  free(list);
}

void gen_reset() {
  for (revfile_t& f : revfiles) {
    free(f.name);
    f = revfile_t{};
  }
  track_revfiles = -1;
  memset(recent, 0, sizeof recent);
  memset(lookup_matched, 0, sizeof lookup_matched);
  update_sink = nullptr;
}
