// The pool of output files: many files addressable by name, with only a
// limited number open at once.
//
// What it owns: the slots (a name, its stream, its file), the hash of the
// names and the count of open streams. Each name's file is written by the
// writer (outfile.h), which compares the output with the old file and
// writes a temporary beside it from the first difference; filep_close
// hands the files to the commit (commit.h), which puts them in place all
// together. The folders written are locked until the run's end
// (folders.h); the temporaries are removed on every other way out, a fatal
// signal included (tempfile.h).
//
// Calling sequence: filep_init; filep_open for every record (the same
// name gives the same stream while it is open; a stream closed to make
// room is opened again, and nothing written to it is lost); filep_close
// when the run succeeded (after filep_settle and filep_plan, for a run
// that looks at what it would change first), filep_reset on every other
// way out (tx_exit does it by itself).
//
// Failures: filep_open returns none when a file cannot be opened (errno
// set; the name stays free); the pool's limits end the run with
// TX_EXIT_POOL; a write error ends the run at the next filep_open that
// closes the stream, or at filep_close; each such end leaves every file as
// it was.
#pragma once

#include <cstdint>
#include <cstdio>

#include "outfile.h"

// The slots of the pool (file names it can address) and the most files.
constexpr int HASHSIZE = 160;
constexpr int MAXFILES = 128;

// A slot of the pool.
struct filep_t {
  FILE* fp;      // open stream, or none while closed or free
  char* name;    // owned; none while the slot is free
  uint64_t key;  // the hash sum of name
  outfile_t file;
};

// Prepares the pool for file names turned into paths by fmt (one "%s"; null:
// the name is the path), first opened for "w" (replace) or "a" (extend).
// Returns the concurrency limit, or 0 when the open-file limit is unknown.
int filep_init(const char* fmt, const char* mode);
// The stream for name, opened or reopened as needed; none when the file
// cannot be opened. Ends the run with TX_EXIT_POOL at the pool's limits.
FILE* filep_open(const char* name);
// What a run does to a file.
enum filep_change : int {
  FILEP_REPLACES,  // a new content replaces the old
  FILEP_APPENDS,   // lines are added to the old content
  FILEP_CREATES,   // there was no file
  FILEP_KEEPS,     // the output is the file's content: left alone
  FILEP_WRITES,    // not a regular file: written as it is
};
// The word for a change in the reports of -v: "replaced", "appended to",
// "created", "unchanged" or "written".
const char* filep_changeword(filep_change change);
// Closes every stream and leaves alone each file whose output is its
// content (the first step of filep_close; it may come before). A failure
// ends the run through errexit, with every file as it was.
void filep_settle();
// What a settled run would do to the file of slot ind: its name, the path
// of its old content (null when there is none or the file is not a regular
// one), the path of the new content (null for a file kept or written as it
// is) and the change.
struct filep_plan_t {
  const char* name;
  const char* old;
  const char* temp;
  filep_change change;
};
// Fills *plan for slot ind; false when the slot is free. Must not be given
// a slot outside the pool, nor be called before filep_settle.
bool filep_plan(int ind, filep_plan_t* plan);
// Ends a successful run: filep_settle, then the files that change are
// committed (commit.h); with settings.verbose, a line per file on standard
// error says what became of it. Returns 1; a failure ends the run through
// errexit, with every file as it was (or a message naming those that could
// not be put back).
int filep_close();
// Puts the slot of the first open stream into *ind; 0, or 1 (and *ind
// HASHSIZE) when none is open.
int filep_first(int* ind);
// Moves *ind to the next open stream; 0, or 1 past the last.
int filep_next(int* ind);
// The name of slot *ind. Must not be given a slot outside the pool.
const char* filep_getname(const int* ind);

// The slot a name hashes to (exposed for tests).
int filep_hash(const char* name);
// Number of open streams.
int filep_open_count();
// Closes and forgets everything without checking and removes the
// temporaries, leaving every file as it was (a run that did not complete,
// tests and fuzz targets).
void filep_reset();
