// The writer of one output file: its stream compares the output with the
// file's old content while the two agree, and writes a temporary beside the
// file from the first byte that differs.
//
// What it owns: per file, the path written (a symbolic link's target), the
// temporary with the new content (tempfile.h) and the stream's buffer; for
// all files, the memory of the buffers (BUFFER_BUDGET, shared by the open
// streams, sized anew as their number changes).
//
// A file's output, while it matches the old file, is only compared: nothing
// is written and no temporary exists, so a run that changes nothing needs
// no new entry in any folder. At the first difference the writer diverges:
// it makes the temporary (with the old file's mode and, where the process
// may, its owner), copies the old file's part that the output matched into
// it, and checks the copy against what was compared (a file edited in
// place meanwhile fails the run: no byte another process wrote reaches the
// output). A file that did not exist diverges at once. In mode "a" the
// output begins as the old file, ended by a newline if its last line has
// none. Anything but a regular file (a device, a FIFO) is written as it is.
//
// Calling sequence: outfile_setup once per run; outfile_open for a new
// name, then writes to its stream; fclose of the stream to make room
// (nothing is lost), outfile_reopen to go on; at the end,
// outfile_closing(true), fclose of every stream, outfile_closing(false),
// outfile_finish of each file; then the commit (commit.h) replaces the
// files. outfile_discard forgets a file on every other way out.
//
// Failures: outfile_open and outfile_reopen return none with errno set,
// and leave nothing on the disk. A write error is kept by the stream and
// reported by each later write and its fclose (errno as first seen);
// outfile_strerror names it. outfile_finish returns the error of the last
// step. None of these ends the run.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Where a file stands, from its opening to the end of the commit.
enum out_state : int {
  OUT_PENDING = 0,  // written, not replaced (yet)
  OUT_EXCHANGED,    // replaced; the old file is under the temporary's name
  OUT_BACKED_UP,    // replaced; the old file is under the backup name
  OUT_CREATED,      // made by the run; there was no file before
  OUT_UNCHANGED,    // the run would write what the file holds: left alone
  OUT_DIRECT,       // not a regular file (a device, a FIFO): written as it is
};

// The checksum of the part of the output that matched the old file.
struct out_sum_t {
  uint64_t hash;
  uint64_t word;  // bytes not yet in hash, the first lowest
  unsigned count; // how many
};

// One output file. All zero is an unused one.
struct outfile_t {
  const char* name;  // for messages; the caller's
  char* path;        // owned: the file the run replaces
  char* temp;        // owned: the new content (from the first difference)
  char* backup;      // owned: the old content during the commit
  int folder;        // the locked folder (folders.h)
  out_state state;
  off_t old_size;    // the old file's length; -1 when there was none
  mode_t old_mode;   // the old file's permissions, owner and group
  uid_t old_uid;
  gid_t old_gid;
  int tfd;           // the temporary's descriptor while the stream is open
  int ofd;           // the old file's, while open and not diverged
  off_t size;        // bytes of output so far (in mode "a", the old ones too)
  off_t checked_from;  // where the compared output begins (mode "a": old_size)
  bool diverged;     // the temporary holds the output
  int err;           // a write error of the stream, to report at its next use
  off_t started;     // the output up to here was handed to write-back
  out_sum_t sum;     // of the output from checked_from to size, not diverged
  char* buf;         // the stream's buffer, cap bytes, len of them used
  size_t cap;
  size_t len;
  char iobuf[512];   // the small stdio buffer in front of buf
};

// The error outfile_finish and the streams report for an old file that
// another process changed while the run compared and copied it: the
// system's word for a file that changed under its user, so that a stream's
// errno reads right wherever it is shown.
constexpr int OUT_OLD_CHANGED = ESTALE;

// Prepares the writer for a run whose files are opened with mode "w"
// (replaced) or "a" (extended); reads the process's umask and keeps a
// descriptor for the temporary of a stream whose output diverges.
void outfile_setup(const char* mode);
// Opens the file at path for f (which must be unused; its name is set by
// the caller); returns its stream, or none with errno set and f unused.
FILE* outfile_open(outfile_t* f, const char* path);
// A new stream for f, whose stream was closed; none with errno set.
FILE* outfile_reopen(outfile_t* f);
// While on, a stream's fclose hands what it wrote to write-back at once.
void outfile_closing(bool on);
// Ends the output of f, whose stream is closed: a file whose output is its
// old content gets OUT_UNCHANGED; otherwise its temporary holds the whole
// new content. Returns 0, or the error (an errno, or OUT_OLD_CHANGED).
int outfile_finish(outfile_t* f);
// Removes what f made on the disk, frees what it owns and makes it unused
// (its stream must be closed or never used again).
void outfile_discard(outfile_t* f);
// Gives back the memory kept for the buffers of streams to come and the
// descriptor kept for a temporary.
void outfile_release();
// The text of err for a message.
const char* outfile_strerror(int err);
