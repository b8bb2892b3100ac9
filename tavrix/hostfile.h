// The host file reader: sections, comments, debug commands, host lines and
// their continuation lines; offers every host to a record generator.
#pragma once

#include <cstddef>
#include <cstdio>

#include "hostid.h"
#include "ip6.h"
#include "linereader.h"
#include "scope.h"

// Record types handed to the generator.
enum : int {
  GEN_UPDATE_ADD = 'd',
  GEN_UPDATE_DEL = 'D',
  GEN_FORWARD = 'f',
  GEN_REVERSE = 'r',
  GEN_PTR_ADD = 'p',  // update mode's reverse records
  GEN_PTR_DEL = 'P',
};

// The record generator the reader calls for every host, prefix-list entry
// and kind of output (gen_dns in the program).
using generator_t = int (*)(int type, const ip6_t* prefix, const scope_t* scope,
                            const host_t* host, const ip6_t* hostid, ip6_t* subnetid,
                            const char* extra);

// The longest scope list of a host.
constexpr int MAXSCOPELIST = 128;

// What one host line holds.
struct hostline_t {
  host_t host;
  ip6_t hostid;
  ip6_t subnetid;
  char scopelist[MAXSCOPELIST + 1];
  char extra[MAXEXTRA + 1];
};

// The most bad lines a run reports; the run ends at the last of them.
constexpr int MAXBADLINES = 20;

// Reads the host file fname ("stdin", "-", null or empty: standard input)
// and calls gen for each host; returns 1, or 0 after a warning (and
// run_incomplete set) when the file cannot be opened. A bad line is
// reported naming the file and line; from the first on, gen is no longer
// called and lines are read only to find more bad lines, and the
// MAXBADLINES-th ends the run.
int parsehostfile(const char* fname, generator_t gen);
// The name of the input fname in messages: fname, or "stdin" for null or
// empty.
const char* hostfile_name(const char* fname);
// Opens the host file fname as parsehostfile does (standard input for
// "stdin", "-", null or empty); null after the warning (and run_incomplete
// set) when it cannot be opened.
FILE* hostfile_open(const char* fname);
// Reads the host file open as fp, named name in messages, from where fp
// stands, as parsehostfile does; returns 1. Leaves fp open. Must not be
// given a null fp or name.
int parsehoststream(FILE* fp, const char* name, generator_t gen);
// The bad lines found so far in the run; the caller ends a run that found
// any.
int hostfile_badlines();
// Forgets the bad lines found (a new run, tests and fuzz targets).
void hostfile_reset();
// Reads a host line (name, optional <TTL>, host ID, subnet ID, optional
// scope list of scopes the table holds, stored joined by ","; no scope
// list is "*"; then nothing but a comment, begun by comment, 0: none) into
// hl; returns 1, or 0 after a warning for any field that is missing or
// bad, or for text after the fields.
int parsehostline(hostline_t* hl, const char* line, int delim, int comment);
