// The lines of a host file, read through a buffer of the reader's own:
// host lines and the continuation lines ("^...") after them.
#pragma once

#include <cstddef>
#include <cstdio>

// The line buffer and the longest continuation text of a host.
constexpr int LINEBUFSIZE = 512;
constexpr int MAXEXTRA = 1534;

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
  int err;     // the errno of a failed read (0: none)
  size_t pos;  // next character to hand out
  size_t end;  // end of what has been read
  char buf[READBUFSIZE];
};

// What reading a line gave.
enum class readresult_t { line, too_long, nul, eof };
// What reading the continuation lines gave.
enum class extraresult_t { ok, too_long, nul };

// Starts reading fp, in blocks when it is a regular file.
void linereader_init(linereader_t* r, FILE* fp);
// One line into line (LINEBUFSIZE bytes) without its newline and the
// carriage return before it; nul when it holds a NUL byte, which would end
// it early. A line of more than LINEBUFSIZE - 2 characters is read to its
// end and dropped.
readresult_t linereader_line(linereader_t* r, char* line);
// The continuation lines ("^...") after a host line, joined into extra
// (MAXEXTRA + 1 bytes); counts the lines it takes. too_long when they hold
// more than MAXEXTRA characters, nul when one holds a NUL byte (*lineno
// then one before its line).
extraresult_t linereader_extra(linereader_t* r, char* extra, int* lineno);

