// The host file reader: sections, comments, debug commands, host lines and
// their continuation lines; offers every host to a record generator.
#pragma once

#include <cstddef>
#include <cstdio>

#include "hostid.h"
#include "ip6.h"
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

// The line buffer, the longest scope list and the longest continuation
// text of a host.
constexpr int LINEBUFSIZE = 512;
constexpr int MAXSCOPELIST = 128;
constexpr int MAXEXTRA = 1534;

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

// The lines of one input, read through a buffer of the reader's own: a
// character at a time through the stream, the reading of a line was most
// of the cost of a host. A regular file is read in large blocks; any other
// input (a pipe, a terminal) a line at a time, so that each host is handled
// as soon as its line has come.
// Fuzz builds make it small, so that short inputs already cross refills.
#ifndef TAVRIX_READBUFSIZE
#define TAVRIX_READBUFSIZE 65536
#endif
constexpr size_t READBUFSIZE = TAVRIX_READBUFSIZE;
struct linereader_t {
  FILE* fp;
  bool whole;  // a regular file
  bool eof;
  size_t pos;  // next character to hand out
  size_t end;  // end of what has been read
  char buf[READBUFSIZE];
};

// What reading a line gave.
enum class readresult_t { line, too_long, eof };
// What reading the continuation lines gave.
enum class extraresult_t { ok, too_long, nul };

// Starts reading fp, in blocks when it is a regular file.
void linereader_init(linereader_t* r, FILE* fp);
// One line into line (LINEBUFSIZE bytes) without its newline and the
// carriage return before it. A line of more than LINEBUFSIZE - 2 characters
// is read to its end and dropped.
readresult_t linereader_line(linereader_t* r, char* line);
// The continuation lines ("^...") after a host line, joined into extra
// (MAXEXTRA + 1 bytes); counts the lines it takes. too_long when they hold
// more than MAXEXTRA characters, nul when one holds a NUL byte (*lineno
// then one before its line).
extraresult_t linereader_extra(linereader_t* r, char* extra, int* lineno);

