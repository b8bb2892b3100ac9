// The process-wide run settings, filled by the options, and the program's
// name as messages begin with it.
#pragma once

#include <cstdint>

// The most -l options a run takes.
constexpr int MAXLOOKUP = 16;

// The most old host files that --from takes.
constexpr int MAXFROM = 64;

// The process-wide run settings (filled by the options).
struct settings_t {
  const char* origin;
  uint64_t ttl;
  char delim;
  char comment;
  int writemode;
  int forward;
  int reverse;
  int bits;
  int squeeze;
  int verbose;
  int ddns;
  const char* lookup[MAXLOOKUP];  // the -l names, nlookup of them
  int nlookup;
  int revzone;
  int checknames;             // CHECKNAMES_*
  int zonefiles;              // -z: reverse files are named by their reverse zone
  int dryrun;                 // -n: everything read and checked, nothing written
  int allowshrink;            // -A: -w may leave its files with few of their lines, a
                              // --from change may delete more than half
  const char* from[MAXFROM];  // --from: the old host files, in order
  int nfrom;
};
// What a name that BIND's check-names refuses does (--check-names): it
// makes its line bad, is warned of, or passes silently.
enum : int { CHECKNAMES_FAIL = 0, CHECKNAMES_WARN = 1, CHECKNAMES_IGNORE = 2 };
extern settings_t settings;
// The program's name as messages begin with it; null until main sets it.
extern const char* progname;
// The origin when -o is not given, "example.com.".
extern const char* const default_origin;

// Set when the run goes on after something it could not do (an input file
// that could not be opened, a line too long, a name without AAAA record):
// the run then ends with TX_EXIT_PARTIAL.
extern int run_incomplete;

// Settings back to their defaults, origin freed (tests and fuzz targets).
void settings_reset();
// -o: the origin becomes the argument, ending in "."; 0 when out of memory.
int settings_setorigin(const char* arg);
// Whether -l number i names hostname in domain (an absolute name): the
// bare name as the host file writes it, or the full name with or without
// its final dot, the domain in any case. Must not be given an i outside
// the -l names, a null hostname or domain.
bool lookup_names(int i, const char* hostname, const char* domain);
// Whether -l selects the update records of hostname in domain: no -l, or
// one that names it. Must not be given a null hostname or domain.
bool lookup_selects(const char* hostname, const char* domain);
