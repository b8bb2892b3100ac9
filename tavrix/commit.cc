#include "commit.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "diag.h"
#include "folders.h"
#include "fsops.h"
#include "tempfile.h"

namespace {

// One after the other, each sync of a temporary waits for a flush of the
// disk of its own; a few at once let the file system commit them together.
constexpr int SYNC_THREADS = 4;
constexpr int COMMIT_MAX = 160;

outfile_t* const* sync_files = nullptr;
int sync_count = 0;
std::atomic<int> sync_next{0};
std::array<int, COMMIT_MAX> sync_error{};

// Puts the file at path on the disk; returns 0, or the errno of the failure.
int sync_path(const char* path) {
  int fd = fs_ops().open(path, O_RDONLY | O_CLOEXEC, 0);
  int err = fd >= 0 && fs_ops().fsync(fd) == 0 ? 0 : errno;
  if (fd >= 0) close(fd);
  return err;
}

// Syncs the temporaries no thread took yet, keeping each failure.
void* sync_worker(void*) {
  for (int i; (i = sync_next.fetch_add(1)) < sync_count;)
    if (const char* temp = sync_files[i]->temp) sync_error[size_t(i)] = sync_path(temp);
  return nullptr;
}

// Puts every temporary on the disk; a failure ends the run naming its file.
void sync_temps(outfile_t* const* files, int n) {
  sync_files = files;
  sync_count = n;
  sync_next = 0;
  sync_error.fill(0);
  std::array<pthread_t, SYNC_THREADS - 1> threads;
  size_t started = 0;
  {
    // The fatal signals stay with this thread, whose handler cleans up.
    signal_block block;
    while (started < threads.size() &&
           pthread_create(&threads[started], nullptr, sync_worker, nullptr) == 0)
      started++;
  }
  sync_worker(nullptr);
  for (size_t i = 0; i < started; i++) pthread_join(threads[i], nullptr);
  for (int i = 0; i < n; i++) {
    int err = sync_error[size_t(i)];
    // Each thread holds a descriptor: under a tight limit, the files whose
    // thread was refused one are synced here, one after the other.
    if (err == EMFILE || err == ENFILE) err = sync_path(files[i]->temp);
    if (err != 0) errexit("error writing %s: %s\n", files[i]->name, strerror(err));
  }
}

// Keeps the old content of f under a name of its own, for a file system
// that cannot exchange two names: a hard link where it can make one, else
// a copy. False, with errno set, when neither works.
bool keep_old(outfile_t* f) {
  const fs_ops_t& fs = fs_ops();
  int fd = temp_create(f->path, &f->backup);
  if (fd < 0) return false;
  close(fd);
  // The folder is ours (locked): the name stays free between these two.
  if (fs.unlink(f->backup) == 0 && fs.link(f->path, f->backup) == 0) return true;
  fd = fs.open(f->backup, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && fs.copy(f->path, fd) == 0 && fs.fsync(fd) == 0;
  int err = errno;
  if (fd >= 0) close(fd);
  if (!ok) temp_remove(&f->backup);
  errno = err;
  return ok;
}

// Puts the temporary of f in its file's place, keeping the old file until
// the commit is done: under the temporary's name (an exchange, in one
// step), or under a backup name. False, with errno set, when the file
// stays as it was.
bool replace_file(outfile_t* f) {
  const fs_ops_t& fs = fs_ops();
  if (fs.exchange(f->temp, f->path) == 0) {
    f->state = OUT_EXCHANGED;
    return true;
  }
  bool no_exchange = errno == EINVAL || errno == ENOSYS;
  if (errno == ENOENT || (no_exchange && f->old_size < 0)) {
    // No file to keep: the run creates it, without replacing one that
    // another program made meanwhile where the system can tell.
    if (fs.rename_new(f->temp, f->path) != 0 &&
        ((errno != EINVAL && errno != ENOSYS) || fs.rename(f->temp, f->path) != 0))
      return false;
    f->state = OUT_CREATED;
  } else {
    if (!no_exchange || !keep_old(f)) return false;
    if (fs.rename(f->temp, f->path) != 0) {
      int err = errno;
      temp_remove(&f->backup);
      errno = err;
      return false;
    }
    f->state = OUT_BACKED_UP;
  }
  temp_forget(&f->temp);  // it is the file now
  return true;
}

// Gives a replaced file its old content back and removes a created one.
// False, with errno set, when the file keeps what the run wrote.
bool put_back(outfile_t* f) {
  const fs_ops_t& fs = fs_ops();
  switch (f->state) {
    case OUT_EXCHANGED:
      if (fs.exchange(f->temp, f->path) != 0) return false;
      break;
    case OUT_BACKED_UP:
      if (fs.rename(f->backup, f->path) != 0) return false;
      temp_forget(&f->backup);  // it is the file again
      break;
    case OUT_CREATED:
      if (fs.unlink(f->path) != 0) return false;
      break;
    default: return true;
  }
  f->state = OUT_PENDING;
  return true;
}

// The name the old content of a replaced file is kept under.
char** old_content(outfile_t* f) { return f->state == OUT_EXCHANGED ? &f->temp : &f->backup; }

// After a failed replace of failed: every file back as it was, then the
// run ends naming what went wrong.
[[noreturn]] void undo_commit(outfile_t* const* files, int n, const outfile_t* failed, int err) {
  out_warning("error replacing %s: %s\n", failed->name, strerror(err));
  int kept_new = 0;
  for (int i = 0; i < n; i++) {
    outfile_t* f = files[i];
    if (put_back(f)) continue;
    int put_err = errno;
    kept_new++;
    // The old content stays where it is, named, and no clean-up removes
    // it: it may be the only copy left.
    char** old = old_content(f);
    if (*old == nullptr) {
      out_warning("%s could not be put back (%s) and keeps the new content\n", f->name,
                  strerror(put_err));
      continue;
    }
    out_warning("%s could not be put back (%s) and keeps the new content; its old content "
                "is in %s\n", f->name, strerror(put_err), *old);
    temp_forget(old);
  }
  if (kept_new > 0) errexit("%d file(s) were replaced, the others left as they were\n", kept_new);
  errexit("no file was changed\n");
}

}  // namespace

void commit_files(outfile_t* const* files, int n) {
  TX_ASSERT(n <= COMMIT_MAX);
  // First everything reaches the disk: until the renames, a failure leaves
  // every file as it was.
  sync_temps(files, n);
  // From the first rename on, the run completes: a signal no longer stops
  // it and is dropped at the end.
  temp_hold_signals();
  for (int i = 0; i < n; i++) {
    if (files[i]->temp == nullptr) continue;
    if (!replace_file(files[i])) undo_commit(files, n, files[i], errno);
    folder_mark(files[i]->folder);
  }
  for (int i = 0; i < n; i++)
    if (files[i]->state == OUT_EXCHANGED || files[i]->state == OUT_BACKED_UP)
      temp_remove(old_content(files[i]));
  int failed = folder_sync_marked();
  if (failed >= 0)
    errexit("error syncing folder %s: %s; the files were replaced but may not be on the "
            "disk yet\n", folder_name(failed), strerror(errno));
}
