#include "subnet.h"

#include <cstdlib>
#include <cstring>

#include "charclass.h"
#include "diag.h"
#include "fields.h"
#include "hostid.h"
#include "settings.h"

static subnet_t subnets[MAXSUBNET];
static int nsubnets = 0;
static int lastfound = 0;  // index of the last entry subnetlookup found

int subnetfromstr(ip6_t* sid, const char* str) {
  TX_ASSERT(sid != NULL);
  sid->isset = 0;
  if (str == nullptr) return 0;

  if (str[0] == ':') {
    int n = subnetidfromstr(sid, str);
    if (n == 0) errmsg("subnetfromstr(): No subnetid found\n");
    return n;
  }

  char name[32];
  int n = 0;
  while (n < (int)sizeof name - 1 && is_namechar((unsigned char)str[n])) {
    name[n] = str[n];
    n++;
  }
  name[n] = '\0';

  if (n == 0) return 0;
  const ip6_t* stored = subnetlookup(name);
  if (stored == nullptr) {
    errmsg("subnetfromstr(): No subnet \"%s\" found\n", name);
    return 0;
  }
  ip6copy(sid, stored);
  return n;
}

int subnetidfromstr(ip6_t* sid, const char* str) {
  TX_ASSERT(sid != NULL);
  TX_ASSERT(str != NULL);
  sid->isset = 0;
  unsigned v;
  int n = str[0] == ':' ? read_hex16(str + 1, &v) : 0;
  if (n == 0 || str[n + 1] != ':') return 0;
  if (!ends_number_field((unsigned char)str[n + 2])) return 0;
  ip6copy(sid, nullptr);
  sid->group[3] = uint16_t(v);
  sid->sbit = 48;
  sid->ebit = 64;
  sid->isset = 1;
  return n + 2;
}

int parsesubnetline(const char* line, int delim, const char* file, int lineno) {
  TX_ASSERT(line != NULL);
  const char* p = skipdelim(line, delim);

  host_t name;
  p += hostfromstr(&name, p);
  if (!isdelim((unsigned char)*p, delim)) {
    warnnear("parsesubnetline()", "illegal subnetname found", p);
    return 0;
  }
  // A name cut to fit would be another subnet's, or one no host finds.
  if (name.namelen >= sizeof(subnet_t::name)) {
    errmsg("parsesubnetline(): subnet name \"%s\" longer than %zu characters\n", name.name,
           sizeof(subnet_t::name) - 1);
    return 0;
  }

  p = skipdelim(p, delim);
  ip6_t sid;
  int n = subnetidfromstr(&sid, p);
  if (n == 0) {
    warnnear("parsesubnetline()", "no subnetid found", p);
    return 0;
  }
  const char* rest = skipdelim(p + n, delim);
  if (*rest != '\0' && !(settings.comment != '\0' && *rest == settings.comment)) {
    warnnear("parsesubnetline()", "only a comment may follow the subnet ID, found", rest);
    return 0;
  }

  // The same subnet again is harmless; another ID under its name is not.
  for (int i = 0; i < nsubnets; i++) {
    const subnet_t* s = &subnets[i];
    if (strcmp(s->name, name.name) != 0) continue;
    if (s->sid->group[3] == sid.group[3]) return 1;
    shownname_t shown;
    errmsg("parsesubnetline(): subnet \"%s\" is defined in %s line %d with the subnet ID :%x:\n",
           name.name, shownname(shown, s->file != nullptr ? s->file : "?"), s->line,
           s->sid->group[3]);
    return 0;
  }
  if (nsubnets >= MAXSUBNET) {
    errmsg("parsesubnetline(): maximum number of subnets (%d) reached\n", MAXSUBNET);
    return 0;
  }
  subnetput(name.name, &sid);
  subnets[nsubnets - 1].file = file;
  subnets[nsubnets - 1].line = lineno;
  return 1;
}

void subnetput(const char* name, const ip6_t* sid) {
  TX_ASSERT(sid != NULL);
  TX_ASSERT(name != NULL);
  if (nsubnets >= MAXSUBNET) errexit("maximum number of subnets (%d) reached\n", MAXSUBNET);

  subnet_t* s = &subnets[nsubnets];
  ip6_t* copy = ip6copy(nullptr, sid);
  if (copy == nullptr) errexit("%s:%d subnetput(): out of memory\n", __FILE_NAME__, __LINE__);
  // The name is cut to 15 characters (a longer one is then never found); a
  // plain copy says so, where snprintf into the short field had the
  // optimiser warn of the truncation.
  size_t len = strnlen(name, sizeof s->name - 1);
  memcpy(s->name, name, len);
  s->name[len] = '\0';
  s->sid = copy;
  s->file = nullptr;
  s->line = 0;
  nsubnets++;
}

const ip6_t* subnetlookup(const char* name) {
  if (name == nullptr) return nullptr;
  // Host files list the hosts of a subnet together: the entry found last
  // is tried first. It stays the first entry of its name, since entries
  // are only ever added behind it.
  if (lastfound < nsubnets && strcmp(subnets[lastfound].name, name) == 0)
    return subnets[lastfound].sid;
  for (int i = 0; i < nsubnets; i++) {
    if (strcmp(subnets[i].name, name) == 0) {
      lastfound = i;
      return subnets[i].sid;
    }
  }
  return nullptr;
}

void dumpsubnet(FILE* out) {
  TX_ASSERT(out != NULL);
  fprintf(out, "\n%%%%SUBNET SECTION (%d elements)\n", nsubnets);
  for (int i = 0; i < nsubnets; i++) {
    char buf[32];
    fprintf(out, "%s\t", subnets[i].name);
    fprintf(out, "%s\n", ip6tostr(buf, sizeof buf, subnets[i].sid));
  }
  fprintf(out, "%%%%END\n");
  checkwrite(out, "subnet list");
}

int subnetcount() { return nsubnets; }

const subnet_t* subnetget(int index) {
  if (index < 0 || index >= nsubnets) return nullptr;
  return &subnets[index];
}

void subnet_reset() {
  for (int i = 0; i < nsubnets; i++) {
    free(subnets[i].sid);
    subnets[i] = subnet_t{};
  }
  nsubnets = 0;
  lastfound = 0;
}
