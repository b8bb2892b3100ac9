// What a -w or -a run would do to its files, told before it is done: the
// lines each file would gain and lose, the guard against files emptied by
// a host file cut short, and the report of a dry run.
#pragma once

#include <cstdint>

// The lines of a file before and after a change, and those the change
// adds and takes away (each line counted as often as it stands there).
struct linecount_t {
  uint64_t before;
  uint64_t after;
  uint64_t gained;
  uint64_t lost;
};

// Counts the lines of the file at old (null: none) into before and of the
// file at now (null: none) into after; with diff also gained and lost, in
// any order of the lines (otherwise they stay 0). A last line without its
// newline counts. False, with errno set, when a file cannot be read.
bool count_lines(const char* old, const char* now, bool diff, linecount_t* count);

// After filep_settle: refuses a -w run that would leave the files it
// replaces with fewer than half of their lines (a host file cut short
// empties one view's files while the others stay as they are), with a message giving the lines it would drop
// (settings.allowshrink allows it); in a dry run with
// settings.verbose, says what would become of each file and the lines it
// would gain and lose. Returns TX_EXIT_PARTIAL when the run is refused,
// TX_EXIT_CHANGES when a dry run would create, replace or append to a
// file, else TX_EXIT_OK. A file that cannot be read ends the run.
int preview_files();
