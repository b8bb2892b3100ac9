/*
 * Defines the process-wide settings with their defaults, the copy of the origin that -o gives, and
 * how -l names select a host. settings_reset brings every field back to its default and frees that
 * copy.
 */
#include "settings.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#define DEFAULT_ORIGIN "example.com."
const char* const default_origin = DEFAULT_ORIGIN;
// Positional initialisers follow the field order of settings_t: origin, ttl, delim, comment '#',
// then zeros and checknames as CHECKNAMES_FAIL.
settings_t settings = {DEFAULT_ORIGIN, 0,  '\0', '#', 0, 0, 0, 0, 0, 0, 0, {}, 0, 0,
                       CHECKNAMES_FAIL, 0, 0, 0, {}, 0};
const char* progname = nullptr;
int run_incomplete = 0;

// -o copies its argument; the copy is ours to free when it is replaced.
static char* owned_origin = nullptr;

// Value-initialisation zeroes every field, and checknames 0 is CHECKNAMES_FAIL; only origin and
// comment need restoring.
void settings_reset() {
  free(owned_origin);
  owned_origin = nullptr;
  settings = settings_t{};
  settings.origin = default_origin;
  settings.comment = '#';
  progname = nullptr;
  run_incomplete = 0;
}

int settings_setorigin(const char* arg) {
  size_t len = strlen(arg);
  // Two extra bytes hold a possible added dot and the terminator: "zone.example" becomes
  // "zone.example.", and an empty argument becomes ".".
  char* origin = static_cast<char*>(malloc(len + 2));
  if (origin == nullptr) return 0;
  memcpy(origin, arg, len + 1);
  if (len == 0 || arg[len - 1] != '.') strcpy(origin + len, ".");
  // The old copy is freed only after the new one exists, so a failed malloc keeps the previous
  // origin.
  free(owned_origin);
  owned_origin = origin;
  settings.origin = origin;
  return 1;
}

bool lookup_names(int i, const char* hostname, const char* domain) {
  const char* label = settings.lookup[i];
  size_t hostlen = strlen(hostname);
  if (strncmp(label, hostname, hostlen) != 0) return false;
  if (label[hostlen] == '\0') return true;
  if (label[hostlen] != '.') return false;
  const char* rest = label + hostlen + 1;
  size_t restlen = strlen(rest);
  size_t domainlen = strlen(domain);
  if (restlen == domainlen) return strcasecmp(rest, domain) == 0;
  return restlen + 1 == domainlen && strncasecmp(rest, domain, restlen) == 0;
}

bool lookup_selects(const char* hostname, const char* domain) {
  // Without any -l every host is selected.
  if (settings.nlookup == 0) return true;
  for (int i = 0; i < settings.nlookup; i++)
    if (lookup_names(i, hostname, domain)) return true;
  return false;
}
