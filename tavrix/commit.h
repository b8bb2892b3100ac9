// The commit of the output files: the new content of every file that
// changes takes the file's place, all of them or (as far as the file
// system allows) none.
//
// The states of one file (outfile.h's out_state) through the commit:
//
//   PENDING (temporary holds the new content, synced)
//     │ exchange(temp, file)          ──► EXCHANGED (old content under temp)
//     │ no exchange (EINVAL, ENOSYS):
//     │   no old file: rename_new,
//     │     else rename               ──► CREATED
//     │   link or copy old to backup,
//     │     rename(temp, file)        ──► BACKED_UP (old content under backup)
//     │ no file any more (ENOENT):
//     │   rename_new                  ──► CREATED
//     ▼
//   every file replaced: the old contents are removed, the marked folders
//   synced, and the run ends with status 0.
//
// A failed replace puts every file back (the put-back):
//
//   EXCHANGED ── exchange(temp, file) ──► PENDING (temp: the new content)
//   BACKED_UP ── rename(backup, file) ──► PENDING
//   CREATED   ── unlink(file)         ──► PENDING
//
// and the run ends with status 127: "no file was changed", or, when a
// put-back failed, the files that keep the new content, each named with
// the temporary that keeps its old content (forgotten by the clean-up, so
// that the only copy stays).
//
// Calling sequence: after every stream is closed and outfile_finish has
// run, commit_files once. Before the first
// rename a failure (a sync) leaves every file as it was; from the first
// rename on, the fatal signals wait until the run ends (tempfile.h). All
// file-system calls go through fs_ops() (fsops.h).
#pragma once

#include "outfile.h"

// Puts the new content of each of the n files (those without a temporary
// are left alone) in place, syncing it first and the folders after; a
// failure ends the run through errexit, as above. Must not be given a file
// whose stream is open.
void commit_files(outfile_t* const* files, int n);
