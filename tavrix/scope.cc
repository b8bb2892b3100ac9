#include "scope.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "charclass.h"
#include "diag.h"
#include "fields.h"
#include "names.h"
#include "records.h"
#include "settings.h"

// ---- The prefix list ----

static prfx_t prfxlist[MAXPRFX];
static int nprfx = 0;
// The one cursor of every walk over the list (walks never overlap).
static int prfxcursor = 0;

int prfxput(const ip6_t* prefix, int action) {
  if (nprfx >= MAXPRFX) errexit("maximum number of prefixes (%d) reached\n", MAXPRFX);

  if (prefix != nullptr) {
    for (int i = 0; i < nprfx; i++) {
      if (prfxlist[i].prefix != nullptr && ip6cmp(prefix, prfxlist[i].prefix) == 0) {
        char buf[64];
        errmsg("duplicate ipv6 prefix (%s), skipped\n", ip6tostr(buf, sizeof buf, prefix));
        return nprfx;
      }
    }
  }

  ip6_t* copy = nullptr;
  if (prefix != nullptr) {
    copy = ip6copy(nullptr, prefix);
    if (copy == nullptr) errexit("%s:%d prfxput(): out of memory\n", __FILE_NAME__, __LINE__);
  }
  prfxlist[nprfx] = prfx_t{copy, action, {}, 0};
  return ++nprfx;
}

int prfxdel(int index) {
  if (nprfx == 0) return 0;
  int last = nprfx - 1;
  // An index outside the list removes the last entry.
  int gone = (unsigned)index < (unsigned)nprfx ? index : last;
  free(prfxlist[gone].prefix);
  prfxlist[gone] = prfxlist[last];
  prfxlist[last] = prfx_t{};
  return --nprfx;
}

prfx_t* prfxget(int index) {
  if (index < 0 || index >= nprfx) return nullptr;
  return &prfxlist[index];
}

prfx_t* prfxfirst() {
  prfxcursor = 0;
  return nprfx > 0 ? &prfxlist[0] : nullptr;
}

prfx_t* prfxnext() {
  if (prfxcursor < INT_MAX) prfxcursor++;
  return prfxcursor < nprfx ? &prfxlist[prfxcursor] : nullptr;
}

int prfxcount() { return nprfx; }

void prfx_reset() {
  for (int i = 0; i < nprfx; i++) {
    free(prfxlist[i].prefix);
    prfxlist[i] = prfx_t{};
  }
  nprfx = 0;
  prfxcursor = 0;
}

// ---- The scope table ----

static scope_t scopes[MAXSCOPE];
static int nscopes = 0;
// Indexed by unique scope id: whether the current host has been printed
// for that view and domain.
static int scopeused[MAXSCOPE];

static bool sametext(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return strcmp(a, b) == 0;
}

int scopeput(const char* name, const char* view, const char* domain, const ip6_t* prefix) {
  TX_ASSERT(name != NULL);
  TX_ASSERT(view != NULL);
  TX_ASSERT(domain != NULL);
  if (nscopes >= MAXSCOPE) errexit("maximum number of scopes (%d) reached\n", MAXSCOPE);

  bool noview = view[0] == '\0' || view[0] == '*' || strcmp(view, "none") == 0;
  char* viewcopy = noview ? nullptr : strdup(view);
  char* domaincopy = domain[0] == '\0' ? nullptr : strdup(domain);
  ip6_t* prefixcopy = ip6copy(nullptr, prefix);
  // Where the scope was read: its warnings after the input name it.
  char* filecopy = diag_input.file != nullptr ? strdup(diag_input.file) : nullptr;
  if ((!noview && viewcopy == nullptr) || (domain[0] != '\0' && domaincopy == nullptr) ||
      prefixcopy == nullptr || (diag_input.file != nullptr && filecopy == nullptr)) {
    free(viewcopy);
    free(domaincopy);
    free(prefixcopy);
    free(filecopy);
    errexit("%s:%d scopeput(): out of memory\n", __FILE_NAME__, __LINE__);
  }

  int n = nscopes;
  scope_t* s = &scopes[n];
  snprintf(s->name, sizeof s->name, "%s", name);
  s->view = viewcopy;
  s->domain = domaincopy;
  s->prefix = prefixcopy;
  s->file = filecopy;
  s->line = diag_input.line;
  s->id = n;
  for (int i = 0; i < n; i++) {
    if (sametext(scopes[i].view, s->view) && sametext(scopes[i].domain, s->domain)) {
      s->id = scopes[i].id;
      break;
    }
  }

  // Every scope that covers a command-line prefix takes part for it: views
  // that share a prefix (split horizon) each get its hosts.
  for (prfx_t* p = prfxfirst(); p != nullptr; p = prfxnext()) {
    if (p->prefix != nullptr && ip6match(p->prefix, s->prefix) > 0) p->scope[p->nscope++] = s;
  }

  return ++nscopes;
}

const scope_t* scopelookup(const char* name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < nscopes; i++)
    if (strcmp(scopes[i].name, name) == 0) return &scopes[i];
  return nullptr;
}

// One word field of a scope line into buf (at most max characters); returns
// the characters consumed. "*" and a field that starts with no word
// character are empty.
static int scopeword(const char* p, char* buf, int max) {
  buf[0] = '\0';
  if (*p == '*') return 1;
  int c = (unsigned char)*p;
  if (!is_alpha(c) && c != '_') return 0;
  int n = 0;
  while (n < max && is_namechar((unsigned char)p[n])) {
    buf[n] = p[n];
    n++;
  }
  buf[n] = '\0';
  return n;
}

int parsescopeline(const char* line, int delim) {
  TX_ASSERT(line != NULL);
  char name[256];
  char view[256];
  char domain[NAME_MAXFIELD + 1];

  const char* p = skipdelim(line, delim);
  p += scopeword(p, name, 255);
  if (!isdelim((unsigned char)*p, delim)) {
    warnnear("parsescopeline()", "illegal scopename found", p);
    return 0;
  }
  // A name cut to fit would be another scope's, or one no host finds.
  if (strlen(name) >= sizeof(scope_t::name)) {
    errmsg("parsescopeline(): scope name \"%s\" longer than %zu characters\n", name,
           sizeof(scope_t::name) - 1);
    return 0;
  }

  p = skipdelim(p, delim);
  p += scopeword(p, view, 255);
  if (!isdelim((unsigned char)*p, delim)) {
    warnnear("parsescopeline()", "illegal viewname found", p);
    return 0;
  }

  p = skipdelim(p, delim);
  p += scopeword(p, domain, NAME_MAXFIELD);
  if (!isdelim((unsigned char)*p, delim)) {
    warnnear("parsescopeline()", "illegal domain found", p);
    return 0;
  }

  p = skipdelim(p, delim);
  ip6_t prefix;
  int n = ip6fromstr(&prefix, p);
  if (!ip6isset(&prefix) || prefix.sbit != 0 || prefix.ebit > 64) {
    warnnear("parsescopeline()", "no matching prefix found", n > 0 ? p + n : p);
    return 0;
  }
  // Bits past the length are a typo that would bind other prefixes than
  // the one meant.
  if (ip6bitspast(&prefix)) {
    ip6_t cut = prefix;
    ip6truncate(&cut, ip6getmask(&prefix));
    char text[64];
    errmsg("parsescopeline(): prefix %.*s has bits set past its length /%d (the /%d it lies in "
           "is %s)\n",
           n, p, ip6getmask(&prefix), ip6getmask(&prefix),
           ip6tosqueezedstr(text, sizeof text, &cut, 1));
    return 0;
  }
  // Text after the prefix is a typo or a second prefix, never read.
  const char* rest = skipdelim(p + n, delim);
  if (*rest != '\0' && !(settings.comment != '\0' && *rest == settings.comment)) {
    warnnear("parsescopeline()", "only a comment may follow the prefix, found", rest);
    return 0;
  }

  // A relative domain lies below the origin. A domain that would not fit a
  // DNS name is refused rather than stored cut short.
  size_t len = strlen(domain);
  if (len > 0 && domain[len - 1] != '.') {
    if (!name_fits(len, strlen(settings.origin))) {
      errmsg("parsescopeline(): scope domain \"%.40s...\" too long with origin %s\n", domain,
             settings.origin);
      return 0;
    }
    snprintf(domain + len, sizeof domain - len, ".%s", settings.origin);
  } else if (len > NAME_MAXTEXT) {
    errmsg("parsescopeline(): scope domain \"%.40s...\" longer than %zu characters\n", domain,
           NAME_MAXTEXT);
    return 0;
  }
  namefault_t fault = len > 0 ? name_check(domain, true).fault : namefault_t::none;
  if (fault != namefault_t::none) {
    errmsg("parsescopeline(): scope domain \"%s\" %s\n", domain, name_faulttext(fault));
    return 0;
  }
  // Files are named by view and domain (forward) or view and reverse zone
  // (-z at -b 128 the longest): names a folder cannot take would end the
  // run at the scope's first host.
  if (settings.writemode != 0) {
    char fname[255];
    const char* fwd = domain[0] != '\0' ? domain : settings.origin;
    if (format_fwd_fname(fname, sizeof fname, view, fwd) >= int(sizeof fname) ||
        format_revzone_fname(fname, sizeof fname, view, &prefix, 32) >= int(sizeof fname)) {
      errmsg("parsescopeline(): view \"%.40s%s\" with domain %.40s%s makes output file names "
             "longer than 254 characters\n", view, strlen(view) > 40 ? "..." : "", fwd,
             strlen(fwd) > 40 ? "..." : "");
      return 0;
    }
  }

  // The same scope again (a second host file with the same section) is
  // harmless; another scope under its name would have [name] select both.
  for (int i = 0; i < nscopes; i++) {
    const scope_t* s = &scopes[i];
    if (strcmp(s->name, name) != 0) continue;
    bool noview = view[0] == '\0' || view[0] == '*' || strcmp(view, "none") == 0;
    if (sametext(s->view, noview ? nullptr : view) &&
        sametext(s->domain, domain[0] == '\0' ? nullptr : domain) &&
        ip6cmp(s->prefix, &prefix) == 0)
      return 1;
    char text[64];
    shownname_t shown;
    errmsg("parsescopeline(): scope \"%s\" is defined in %s line %d as %s %s %s\n", name,
           shownname(shown, s->file != nullptr ? s->file : "?"), s->line,
           s->view != nullptr ? s->view : "*",
           s->domain != nullptr ? s->domain : "*",
           ip6tosqueezedstr(text, sizeof text, s->prefix, 1));
    return 0;
  }
  if (nscopes >= MAXSCOPE) {
    errmsg("parsescopeline(): maximum number of scopes (%d) reached\n", MAXSCOPE);
    return 0;
  }
  scopeput(name, view, domain, &prefix);
  return 1;
}

void scopeclearused() { memset(scopeused, 0, sizeof scopeused); }

int scopesetused(int id) {
  if ((unsigned)id >= MAXSCOPE) return 0;
  int was = scopeused[id];
  scopeused[id] = 1;
  return was;
}

int scopegetused(int id) {
  if ((unsigned)id >= MAXSCOPE) return -1;
  return scopeused[id];
}

void dumpscope(FILE* out) {
  TX_ASSERT(out != NULL);
  fprintf(out, "\n%%%%SCOPE SECTION (%d elements)\n", nscopes);
  for (int i = 0; i < nscopes; i++) {
    const scope_t* s = &scopes[i];
    char buf[64];
    fprintf(out, "%s\t", s->name);
    fprintf(out, "%s\t", s->view != nullptr && s->view[0] != '\0' ? s->view : "none");
    fprintf(out, "%s\t", s->domain != nullptr ? s->domain : "");
    fprintf(out, "%s\t", ip6tostr(buf, sizeof buf, s->prefix));
    fprintf(out, "; unique_scopeid %d", s->id);
    fprintf(out, "\n");
  }
  fprintf(out, "%%%%END\n\n");
  checkwrite(out, "scope list");
}

void dumpprefixlist(FILE* out) {
  TX_ASSERT(out != NULL);
  fprintf(out, "\n%%%%The current (command line) prefix list \n");
  for (int i = 0; i < nprfx; i++) {
    const prfx_t* p = &prfxlist[i];
    char buf[64];
    const char* text;
    if (p->prefix != nullptr)
      text = ip6tostr(buf, sizeof buf, p->prefix);
    else if (p->action == 0)
      errexit("NULL prefix with add action in prefixlist; Use of -p w/o argument!");
    else
      text = "ALL";
    fprintf(out, "%s\t", text);
    fprintf(out, "%s\t", p->action == 0 ? "to_add" : "to_del");
    fprintf(out, "[");
    for (int k = 0; k < p->nscope; k++) fprintf(out, "%s%s", k > 0 ? "," : "", p->scope[k]->name);
    fprintf(out, "%s]\t", p->nscope == 0 ? "none" : "");
    fprintf(out, "\n");
  }
  fprintf(out, "%%%%END\n\n");
  checkwrite(out, "prefix list");
}

void scopewarnscopes() {
  char text[64];
  diag_input_t reading = diag_input;
  for (int i = 0; i < nscopes; i++) {
    const scope_t* s = &scopes[i];
    bool bound = false;
    for (int e = 0; e < nprfx && !bound; e++)
      for (int k = 0; k < prfxlist[e].nscope && !bound; k++) bound = prfxlist[e].scope[k] == s;
    if (bound) continue;
    ip6tosqueezedstr(text, sizeof text, s->prefix, 1);
    diag_setinput(s->file, s->line);
    linewarn("scope \"%s\" with prefix %s binds no prefix: %s\n", s->name, text,
             ip6getmask(s->prefix) == 0 ? "a scope prefix of length 0 binds none"
                                        : "no -p, -P or -6 prefix lies inside it");
  }
  diag_input = reading;
}

static_assert(MAXPRFX <= 32, "an unsigned holds a bit per entry");

unsigned prfxunscoped() {
  unsigned entries = 0;
  if (nscopes == 0) return 0;
  for (int e = 0; e < nprfx; e++) {
    const prfx_t* p = &prfxlist[e];
    // Outside update mode a prefix to delete gives no records at all.
    if (p->prefix == nullptr || p->nscope > 0 || (p->action != 0 && !settings.ddns)) continue;
    entries |= 1u << e;
  }
  return entries;
}

void prfxwarnunscoped(unsigned entries, const char* where) {
  char text[64];
  for (int e = 0; e < nprfx; e++) {
    if ((entries & 1u << e) == 0) continue;
    ip6tosqueezedstr(text, sizeof text, prfxlist[e].prefix, 1);
    if (where != nullptr) errmsg("%s: ", where);
    if (settings.ddns)
      errmsg("prefix %s lies in no scope: every host gets updates for it in the origin %s\n",
             text, settings.origin);
    else
      errmsg("prefix %s lies in no scope: every host gets records for it in the files without "
             "view\n", text);
  }
}

void scopewarnunbound() {
  scopewarnscopes();
  prfxwarnunscoped(prfxunscoped(), nullptr);
}

int scopecount() { return nscopes; }

const scope_t* scopeget(int index) {
  if (index < 0 || index >= nscopes) return nullptr;
  return &scopes[index];
}

void scope_reset() {
  for (int i = 0; i < nscopes; i++) {
    free(scopes[i].view);
    free(scopes[i].domain);
    free(scopes[i].prefix);
    free(scopes[i].file);
    scopes[i] = scope_t{};
  }
  nscopes = 0;
  scopeclearused();
  // Bindings would otherwise point at entries that no longer exist.
  for (int i = 0; i < nprfx; i++) prfxlist[i].nscope = 0;
}
