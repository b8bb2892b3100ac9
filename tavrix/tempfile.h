// Temporaries of the output files: made beside the file they stand for,
// tracked while they live, and removed on every way out of a run that did
// not succeed, a fatal signal included.
//
// A temporary is named ".tavrix.XXXXXX" in the folder of its file: the dot
// keeps it out of globs such as zk*, the short name out of the way of the
// 255-byte limit of a name, and the common prefix lets the next run find
// what a killed one left (folders.h removes those).
//
// The life of a temporary:
//
//   temp_create ──► live (tracked: a fatal signal unlinks it)
//                    │
//                    ├─ temp_remove ──► gone (unlinked, forgotten)
//                    └─ temp_forget ──► not ours any more (it became the
//                                       file, or keeps content that must
//                                       stay): left on the disk, forgotten
//
// Calling sequence of a run: temp_catch_signals once before the first
// temporary; temp_create, temp_remove and temp_forget as the files need;
// temp_hold_signals when the files begin to be replaced (from then on a
// fatal signal waits until the run ends and is dropped, since the run
// completes); temp_release_signals at the end, with no temporary live.
// A live temporary is recorded and forgotten with the fatal signals
// blocked, so that the handler never sees half a record.
#pragma once

#include <signal.h>

// The beginning of the name of every temporary.
inline constexpr char TEMP_PREFIX[] = ".tavrix.";
// The most temporaries live at once: a file's new content and the old
// content it replaces, for each of the pool's 160 names.
constexpr int TEMP_MAX = 320;

// Makes a new temporary beside path (mode 0600, close-on-exec) and tracks
// it; returns its descriptor and puts its name, owned, in *name; -1, with
// errno set and *name untouched, when it cannot be made (no descriptor
// free, a folder that takes no new entry). Must not be given more than
// TEMP_MAX live temporaries.
int temp_create(const char* path, char** name);
// The same in the scratch folder (temp_scratch_folder) instead of beside
// a file: a dry run makes no entry in the folders of its files.
int temp_create_scratch(char** name);
// The folder of scratch files: $TMPDIR, else /tmp.
const char* temp_scratch_folder();
// Unlinks the temporary *name (a failure other than ENOENT is named in a
// warning, as the file stays), forgets it and frees the name; *name becomes
// null. Does nothing for a null *name.
void temp_remove(char** name);
// Forgets the temporary *name without unlinking it and frees the name;
// *name becomes null. Does nothing for a null *name.
void temp_forget(char** name);

// Makes the fatal signals (tx_fatal_set) unlink every live temporary and
// then end the process as they would have.
void temp_catch_signals();
// Blocks the fatal signals until temp_release_signals: the run completes.
void temp_hold_signals();
// Drops a fatal signal that came while they were held, and gives the
// signals their actions back.
void temp_release_signals();

// A warning about the output files on standard error, after the program's
// name.
void out_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Holds the fatal signals back for its lifetime.
class signal_block {
 public:
  signal_block();
  ~signal_block();
  signal_block(const signal_block&) = delete;
  signal_block& operator=(const signal_block&) = delete;

 private:
  sigset_t saved_;
};
