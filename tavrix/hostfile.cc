#include "hostfile.h"

#include <cerrno>
#include <cstring>

#include "charclass.h"
#include "conflict.h"
#include "diag.h"
#include "fields.h"
#include "names.h"
#include "settings.h"
#include "spool.h"
#include "subnet.h"

namespace {

enum class section_t { host, subnet, scope };

int bad_lines = 0;

// A bad line's summary. From the first on, no record is made; the inputs
// are read on only to find more bad lines, and the run ends at the
// MAXBADLINES-th.
void bad_line(const char* kind) {
  badline_note(kind);
  if (++bad_lines == MAXBADLINES) tx_exit(TX_EXIT_FATAL);
}

// Closes what it opened; standard input stays open for the next reader.
struct input_t {
  FILE* fp = nullptr;
  bool owned = false;
  ~input_t() {
    if (owned && fp != nullptr) fclose(fp);
  }
};

bool selects(const char* name, const char* list) {
  const char* p = list;
  for (;;) {
    while (*p == ',' || *p == ' ' || *p == '\t') p++;
    if (*p == '\0') return false;
    if (*p == '*') return true;
    int word = wordcmp(name, p, " \t,");
    if (word == 0) return true;
    p += word;
  }
}

// Whether the host of the scope list takes part for entry e: the entry has
// no scope, or the list selects one of its scopes.
bool in_entry(const prfx_t* e, const char* list) {
  for (int k = 0; k < e->nscope; k++)
    if (selects(e->scope[k]->name, list)) return true;
  return e->nscope == 0;
}

// The domain of the records of scope sc.
const char* domain_of(const scope_t* sc) {
  return sc->domain != nullptr ? sc->domain : settings.origin;
}

void run_debug(const char* keyword) {
  char word[32];
  if (sscanf(keyword, "DEBUG %31s", word) != 1 || settings.verbose < 1) return;
  if (strcmp(word, "print-subnetlist") == 0)
    dumpsubnet(stderr);
  else if (strcmp(word, "print-scopelist") == 0)
    dumpscope(stderr);
  else if (strcmp(word, "print-prefixlist") == 0)
    dumpprefixlist(stderr);
}

void echo_host(const hostline_t* hl) {
  char name[sizeof hl->host.name] = "";
  char ttl[16] = "";  // "<2147483647>", the longest
  char hostid[41];
  char subnetid[41];
  hosttostr(name, sizeof name, &hl->host);
  if (hl->host.ttl != 0) ttltostr(ttl, sizeof ttl, hl->host.ttl);
  ip6tostr(hostid, sizeof hostid, &hl->hostid);
  ip6tostr(subnetid, sizeof subnetid, &hl->subnetid);
  char text[16 + sizeof name + sizeof ttl + sizeof hostid + sizeof subnetid + MAXSCOPELIST];
  int n = snprintf(text, sizeof text, "; %s%s\t%s\t%s\t[%s]\n", name, ttl, hostid, subnetid,
                   hl->scopelist);
  // Update commands wait in the spool; the echo goes among them.
  if (spool_isopen())
    spool_note(text, size_t(n));
  else
    fputs(text, stdout);
}

// The longest domain a record may join a host name to: the origin's or a
// scope's. Host names that fit it fit every domain, and need no walk.
size_t longest_domain = 0;

void note_domain(const char* domain) {
  size_t len = domain != nullptr ? strlen(domain) : 0;
  if (len > longest_domain) longest_domain = len;
}

// Refuses a host whose records would hold a name DNS cannot: every record
// joins the host name to the domain of its entry, and reverse and update
// records name the host (PTR target, update owner), where no name would
// read ".<domain>". Forward lines do without one: their blank owner
// continues the previous one. A name that BIND refuses goes as
// --check-names says. False after the messages of a bad line.
bool check_name(const hostline_t* hl, const char* file, int line) {
  const char* name = hl->host.name;
  size_t namelen = hl->host.namelen;
  const namecheck_t& check = hl->host.check;
  if (namelen > 0 && check.fault == namefault_t::none && check.hostname &&
      name_fits(namelen, longest_domain))
    return true;
  // Whether a record is written for the host at all, and the longest
  // domain of those that are.
  bool any = false;
  bool named = false;
  const char* longest = nullptr;
  size_t longestlen = 0;
  for (prfx_t* e = prfxfirst(); e != nullptr; e = prfxnext()) {
    for (int k = 0; k < (e->nscope > 0 ? e->nscope : 1); k++) {
      const scope_t* sc = e->nscope > 0 ? e->scope[k] : nullptr;
      if (sc != nullptr && !selects(sc->name, hl->scopelist)) continue;
      const char* domain = sc != nullptr ? domain_of(sc) : settings.origin;
      // In update mode reverse records are updates too, for delete entries
      // as well, and -l picks their hosts.
      bool update = settings.ddns && lookup_selects(name, domain);
      bool forward = settings.ddns ? update : settings.forward && e->action == 0;
      bool reverse = settings.ddns ? update && settings.reverse && e->prefix != nullptr
                                   : settings.reverse && e->action == 0;
      if (!forward && !reverse) continue;
      any = true;
      named = named || reverse || settings.ddns;
      size_t len = strlen(domain);
      if (longest == nullptr || len > longestlen) {
        longest = domain;
        longestlen = len;
      }
    }
  }
  if (!any) return true;
  if (namelen == 0) {
    if (!named) return true;
    errmsg("parsehostfile(): host line has no host name; reverse and update records "
           "need one\n");
    bad_line("hostline");
    return false;
  }
  if (check.fault != namefault_t::none) {
    errmsg("parsehostfile(): host name \"%s\" %s\n", name, name_faulttext(check.fault));
    bad_line("hostline");
    return false;
  }
  if (!name_fits(namelen, longestlen)) {
    errmsg("parsehostfile(): host name \"%s\" in domain %s makes a name longer than %zu "
           "characters\n", name, longest, NAME_MAXTEXT);
    bad_line("hostline");
    return false;
  }
  if (name_checkhost(file, line, name, check)) {
    bad_line("hostline");
    return false;
  }
  return true;
}

// Refuses continuation text that would not stay the host's records: each
// line must go on from the host's owner (a blank or a tab first, so that
// no owner name and no $ directive reaches column 0), and hold no comment
// character of the host file outside double quotes, which zone files do
// not take. Quotes must close on their line and parentheses within the
// host's text (outside quotes and zone-file comments), as the records of
// the next host would else become part of these. An empty line adds
// nothing and is let be. False after the messages of a bad line.
bool check_extra(const char* extra, const char* file, int hostline) {
  int line = hostline + 1;
  int depth = 0;
  int opened = 0;  // the line of the outermost open parenthesis
  // The file's name is shown safely only for a line that is refused.
  auto refuse = [file](int at, const char* what) {
    shownname_t shown;
    errmsg("parsehostfile(): continuation line %d in %s %s\n", at, shownname(shown, file), what);
    bad_line("hostline");
    return false;
  };
  for (const char* p = extra; *p != '\0'; line++) {
    if (*p != '\n' && *p != ' ' && *p != '\t')
      return refuse(line, "does not begin with a blank or a tab after \"^\"");
    bool quoted = false;
    bool zone_comment = false;
    for (; *p != '\0' && *p != '\n'; p++) {
      if (*p == '\\' && p[1] != '\0' && p[1] != '\n') {
        p++;  // an escaped character, such as the \# of RFC 3597
      } else if (*p == settings.comment && !quoted) {
        char what[64];
        snprintf(what, sizeof what, "holds the comment character '%c' outside double quotes",
                 settings.comment);
        return refuse(line, what);
      } else if (zone_comment) {
      } else if (*p == '"') {
        quoted = !quoted;
      } else if (quoted) {
      } else if (*p == ';') {
        zone_comment = true;
      } else if (*p == '(') {
        if (depth++ == 0) opened = line;
      } else if (*p == ')' && --depth < 0) {
        return refuse(line, "closes a parenthesis that is not open");
      }
    }
    if (quoted) return refuse(line, "leaves a double quote open");
    if (*p == '\n') p++;
  }
  if (depth > 0)
    return refuse(opened, "opens a parenthesis that no continuation line of the host closes");
  return true;
}

// Continuation lines hold zone-file text, which no update command takes.
// The file is refused whichever hosts -l selects and whatever entries the
// host takes part in: the same file passes or fails alike in every update
// run. Writes the messages of a bad line.
void refuse_update_extra() {
  errmsg("gen_dns(): continuation lines are not supported in update mode\n");
  bad_line("hostline");
}

// Whether some prefix of the list is longer than 48 bits, so that it
// covers bits of subnet IDs.
bool narrow_prefix = false;

// Refuses a subnet ID with bits set that a prefix the host is in covers: a
// /56 keeps the 8 low bits of a subnet ID, and the others would be lost,
// giving two hosts one address. False after the messages of a bad line.
bool check_subnetid(const hostline_t* hl) {
  unsigned sid = hl->subnetid.group[3];
  if (sid == 0) return true;
  for (prfx_t* e = prfxfirst(); e != nullptr; e = prfxnext()) {
    // Delete entries make addresses in update mode only.
    if (e->prefix == nullptr || (e->action != 0 && !settings.ddns)) continue;
    int len = int(ip6getebit(e->prefix));
    if (len <= 48) continue;
    int keep = len >= 64 ? 0 : 64 - len;
    if ((sid >> keep) == 0) continue;
    if (!in_entry(e, hl->scopelist)) continue;
    char prefix[64];
    ip6tosqueezedstr(prefix, sizeof prefix, e->prefix, 1);
    errmsg("parsehostfile(): host \"%s\": subnet ID :%x: has bits that the prefix %s covers "
           "(a /%d keeps %d bits of the subnet ID)\n", hl->host.name, sid, prefix, len, keep);
    bad_line("hostline");
    return false;
  }
  return true;
}

// Reads past the continuation lines of a bad host line, which would else
// be read as lines of their own: reading them into extra gave how, which
// stops within a line unless it is ok.
void skip_extra(linereader_t* r, char* extra, int* lineno, extraresult_t how) {
  char rest[LINEBUFSIZE];
  while (how != extraresult_t::ok) {
    if (linereader_line(r, rest) == readresult_t::eof) break;
    (*lineno)++;
    how = linereader_extra(r, extra, lineno);
  }
}

// The records of a host for entry e in scope sc (null: the entry has none).
void offer(const hostline_t* hl, const prfx_t* e, const scope_t* sc, ip6_t* subnetid,
           generator_t gen) {
  if (settings.forward && (settings.ddns || e->action == 0)) {
    int type = settings.ddns ? GEN_UPDATE_ADD - 32 * e->action : GEN_FORWARD;
    const char* extra = hl->extra;
    if (sc != nullptr && scopesetused(sc->id) != 0) extra = nullptr;
    gen(type, e->prefix, sc, &hl->host, &hl->hostid, subnetid, extra);
  }
  // Every selected entry gets its reverse record; the used flags only
  // decide who gets the extra records. In update mode a delete entry's
  // PTR record goes as well; the entry without prefix deletes AAAA sets
  // only.
  if (settings.reverse && settings.ddns && e->prefix != nullptr)
    gen(e->action ? GEN_PTR_DEL : GEN_PTR_ADD, e->prefix, sc, &hl->host, &hl->hostid, subnetid,
        nullptr);
  else if (settings.reverse && e->action == 0)
    gen(GEN_REVERSE, e->prefix, sc, &hl->host, &hl->hostid, subnetid, nullptr);
}

// Whether a scope of e before scope k, selected by the host too, would
// give the records of scope k again: one with the same view and domain
// writes the same lines into the same files, and in update mode, which
// knows no views, one with the same domain the same commands.
bool repeats(const hostline_t* hl, const prfx_t* e, int k) {
  const scope_t* sc = e->scope[k];
  for (int j = 0; j < k; j++) {
    const scope_t* before = e->scope[j];
    bool same = settings.ddns ? strcmp(domain_of(before), domain_of(sc)) == 0
                              : before->id == sc->id;
    if (same && selects(before->name, hl->scopelist)) return true;
  }
  return false;
}

// Offers the host for every entry of the prefix list: once for an entry
// without scope, else once for each of its scopes that the host's scope
// list selects, in the order of the scope lines, less those that would
// repeat an earlier one. Returns the add entries and the scopes that gave
// the host records (see conflict_endline).
offered_t walk_prefixes(const hostline_t* hl, ip6_t* subnetid, generator_t gen) {
  scopeclearused();
  offered_t offered{0, 0};
  unsigned bit = 1;
  for (prfx_t* e = prfxfirst(); e != nullptr; e = prfxnext(), bit <<= 1) {
    if (e->nscope == 0) {
      offer(hl, e, nullptr, subnetid, gen);
      if (e->action == 0) offered = {offered.entries | bit, offered.scopes | CONFLICT_NOSCOPE};
    }
    for (int k = 0; k < e->nscope; k++) {
      if (!selects(e->scope[k]->name, hl->scopelist)) continue;
      if (repeats(hl, e, k)) continue;
      offer(hl, e, e->scope[k], subnetid, gen);
      if (e->action == 0)
        offered = {offered.entries | bit, offered.scopes | conflict_scopebit(e->scope[k])};
    }
  }
  return offered;
}

}  // namespace

// The scope list at p, just past its "[": names of scopes read so far, or
// "*", separated by "," or white space, up to the "]" on the same line;
// stored joined by ",". Returns the position past the "]", or null after
// a warning.
static const char* read_scopelist(char* list, const char* p) {
  const char* open = p - 1;
  size_t len = 0;
  for (;;) {
    while (*p == ',' || is_space((unsigned char)*p)) p++;
    if (*p == ']') break;
    if (*p == '\0') {
      warnnear("parsehostline()", "scope list without \"]\"", open);
      return nullptr;
    }
    const char* word = p;
    if (*p == '*') {
      p++;
    } else if (is_alpha((unsigned char)*p) || *p == '_') {
      while (is_namechar((unsigned char)*p)) p++;
    }
    if (p == word || !(*p == ',' || *p == ']' || *p == '\0' || is_space((unsigned char)*p))) {
      warnnear("parsehostline()", "illegal scope name found", word);
      return nullptr;
    }
    size_t wordlen = size_t(p - word);
    if (*word != '*') {
      char name[sizeof(scope_t::name)];
      bool known = wordlen < sizeof name;
      if (known) {
        memcpy(name, word, wordlen);
        name[wordlen] = '\0';
        known = scopelookup(name) != nullptr;
      }
      if (!known) {
        errmsg("parsehostline(): no %%%%SCOPE line read so far defines the scope \"%.*s\"\n",
               int(wordlen), word);
        return nullptr;
      }
    }
    if (len + (len > 0) + wordlen > MAXSCOPELIST) {
      errmsg("parsehostline(): scope list longer than %d characters\n", MAXSCOPELIST);
      return nullptr;
    }
    if (len > 0) list[len++] = ',';
    memcpy(list + len, word, wordlen);
    len += wordlen;
  }
  list[len] = '\0';
  return p + 1;
}

int parsehostline(hostline_t* hl, const char* line, int delim, int comment) {
  const char* p = skipdelim(line, delim);
  p += hostfromstr(&hl->host, p);
  p = skipdelim(p, delim);
  if (*p == '<') {
    int n = ttlfromstr(p + 1, &hl->host.ttl);
    if (n <= 0 || p[1 + n] != '>') {
      hl->host.ttl = 0;
      warnnear("parsehostline()", ttl_faulttext(n > 0 ? TTL_BAD : n), p);
      return 0;
    }
    p += 1 + n + 1;
  }
  p = skipdelim(p, delim);
  int n = hostidfromstr(&hl->hostid, p);
  if (!ip6isset(&hl->hostid)) {
    warnnear("parsehostline()", "no hostid found", p);
    return 0;
  }
  p = skipdelim(p + n, delim);
  if (*p == '\0') {
    errmsg("parsehostline(): no subnetid found: the line ends after the host ID\n");
    return 0;
  }
  n = subnetfromstr(&hl->subnetid, p);
  // The field ends at a delimiter, the scope list, a comment or the end of
  // the line: "lan!x" is no name of a subnet.
  char end = p[n];
  if (ip6isset(&hl->subnetid) && end == '\0') {
    // Most host lines end here: in every scope.
    hl->scopelist[0] = '*';
    hl->scopelist[1] = '\0';
    return 1;
  }
  if (!ip6isset(&hl->subnetid) ||
      !(end == '[' || (comment != 0 && end == comment) || isdelim((unsigned char)end, delim))) {
    warnnear("parsehostline()", "no subnetid found", p);
    return 0;
  }
  p = skipdelim(p + n, delim);
  bool haslist = *p == '[';
  if (haslist) {
    p = read_scopelist(hl->scopelist, p + 1);
    if (p == nullptr) return 0;
    p = skipdelim(p, delim);
  } else {
    strcpy(hl->scopelist, "*");
  }
  // Whatever else follows would be read as nothing: a scope list without
  // brackets would put the host in every scope.
  if (*p != '\0' && !(comment != 0 && *p == comment)) {
    warnnear("parsehostline()",
             haslist ? "only a comment may follow the scope list, found"
                     : "only a scope list or a comment may follow the subnet ID, found",
             p);
    return 0;
  }
  return 1;
}

const char* hostfile_name(const char* fname) {
  return fname != nullptr && *fname != '\0' ? fname : "stdin";
}

FILE* hostfile_open(const char* fname) {
  const char* name = hostfile_name(fname);
  if (strcmp(name, "stdin") == 0 || strcmp(name, "-") == 0) return stdin;
  FILE* fp = fopen(name, "r");
  if (fp == nullptr) {
    shownname_t shown;
    errmsg("Couldn't open inputfile %s for reading\n", shownname(shown, name));
    run_incomplete = 1;
  }
  return fp;
}

int parsehostfile(const char* fname, generator_t gen) {
  input_t in;
  in.fp = hostfile_open(fname);
  if (in.fp == nullptr) return 0;
  in.owned = in.fp != stdin;
  return parsehoststream(in.fp, hostfile_name(fname), gen);
}

int parsehoststream(FILE* fp, const char* name, generator_t gen) {
  longest_domain = 0;
  note_domain(settings.origin);
  for (int i = 0; i < scopecount(); i++) note_domain(scopeget(i)->domain);
  narrow_prefix = false;
  for (prfx_t* e = prfxfirst(); e != nullptr; e = prfxnext())
    if (e->prefix != nullptr && ip6getebit(e->prefix) > 48) narrow_prefix = true;
  section_t section = section_t::host;
  int lineno = 0;
  linereader_t reader;
  linereader_init(&reader, fp);
  char line[LINEBUFSIZE];
  hostline_t hl;
  for (;;) {
    readresult_t r = linereader_line(&reader, line);
    if (r == readresult_t::eof) break;
    lineno++;
    diag_setinput(name, lineno);
    if (r == readresult_t::too_long) {
      linewarn("line too long; skipping\n");
      run_incomplete = 1;
      continue;
    }
    const char* p = line;
    while (is_space((unsigned char)*p)) p++;
    bool comment = settings.comment != '\0' && *p == settings.comment;
    // A NUL would cut the line short, and the text after it unread.
    if (r == readresult_t::nul && !comment) {
      linewarn("parsehostfile(): the line holds a NUL byte\n");
      bad_line(section == section_t::scope    ? "scopeline"
               : section == section_t::subnet ? "subnetline"
                                              : "hostline");
      if (section == section_t::host)
        skip_extra(&reader, hl.extra, &lineno, linereader_extra(&reader, hl.extra, &lineno));
      continue;
    }
    if (*p == '\0' || comment) continue;
    if (p[0] == '%' && p[1] == '%') {
      const char* word = p + 2;
      while (is_space((unsigned char)*word)) word++;
      if (strncmp(word, "HOST", 4) == 0) {
        section = section_t::host;
        continue;
      }
      if (strncmp(word, "SUBNET", 6) == 0) {
        section = section_t::subnet;
        continue;
      }
      if (strncmp(word, "SCOPE", 5) == 0) {
        section = section_t::scope;
        continue;
      }
      if (strncmp(word, "DEBUG", 5) == 0) {
        run_debug(word);
        continue;
      }
    }
    switch (section) {
      case section_t::scope: {
        int before = scopecount();
        if (parsescopeline(line, settings.delim) <= 0) {
          bad_line("scopeline");
          break;
        }
        if (scopecount() == before) break;  // the same scope again
        const char* domain = scopeget(scopecount() - 1)->domain;
        if (domain != nullptr && name_checkhost(name, lineno, domain, name_check(domain, true))) {
          bad_line("scopeline");
          break;
        }
        note_domain(domain);
        break;
      }
      case section_t::subnet:
        if (parsesubnetline(line, settings.delim, name, lineno) <= 0) bad_line("subnetline");
        break;
      case section_t::host: {
        int hostline = lineno;
        if (!parsehostline(&hl, line, settings.delim, settings.comment)) {
          bad_line("hostline");
          skip_extra(&reader, hl.extra, &lineno, linereader_extra(&reader, hl.extra, &lineno));
          break;
        }
        if (settings.verbose >= 2 && bad_lines == 0) echo_host(&hl);
        extraresult_t extra = linereader_extra(&reader, hl.extra, &lineno);
        if (extra == extraresult_t::too_long)
          errmsg("parsehostfile(): extra records longer than %d characters\n", MAXEXTRA);
        if (extra == extraresult_t::nul) {
          shownname_t shown;
          errmsg("parsehostfile(): continuation line %d in %s holds a NUL byte\n", lineno + 1,
                 shownname(shown, name));
        }
        diag_setinput(name, hostline);
        if (extra != extraresult_t::ok) {
          bad_line("hostline");
          skip_extra(&reader, hl.extra, &lineno, extra);
          break;
        }
        if (hl.extra[0] != '\0' && !check_extra(hl.extra, name, hostline)) break;
        if (!check_name(&hl, name, hostline)) break;
        if (narrow_prefix && !check_subnetid(&hl)) break;
        if (settings.ddns && hl.extra[0] != '\0') {
          refuse_update_extra();
          break;
        }
        if (bad_lines > 0) break;
        conflict_line(name, hostline, &hl.host);
        conflict_endline(walk_prefixes(&hl, &hl.subnetid, gen));
        break;
      }
    }
  }
  diag_setinput(nullptr, 0);
  if (ferror(fp)) {
    shownname_t shown;
    errexit("error reading %s: %s\n", shownname(shown, name),
            strerror(reader.err != 0 ? reader.err : EIO));
  }
  return 1;
}

int hostfile_badlines() { return bad_lines; }

void hostfile_reset() { bad_lines = 0; }
