#include "folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "fsops.h"
#include "tempfile.h"

namespace {

struct folder_t {
  dev_t dev;
  ino_t ino;
  int fd;
  char* name;   // owned, for messages
  bool marked;  // a name in it changed
};
std::array<folder_t, FOLDER_MAX> folders{};
int folder_count = 0;

// The folder part of path: "." for a bare name, "/" for one at the root.
void folder_of(const char* path, char* buf, size_t size) {
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) snprintf(buf, size, ".");
  else snprintf(buf, size, "%.*s", (int)(slash == path ? 1 : slash - path), path);
}

// Removes what runs that are gone left in a folder whose lock we hold.
// The entries are read through the lock's own descriptor: a second one
// may not be there to take when the pool has used up the limit.
void remove_leftovers(int dirfd, const char* folder) {
  alignas(dirent64) char buf[4096];
  ssize_t n = lseek(dirfd, 0, SEEK_SET) == 0 ? 1 : -1;
  while (n > 0 && (n = getdents64(dirfd, buf, sizeof buf)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buf + at);
      at += e->d_reclen;
      if (strncmp(e->d_name, TEMP_PREFIX, sizeof TEMP_PREFIX - 1) != 0) continue;
      if (unlinkat(dirfd, e->d_name, 0) != 0 && errno != ENOENT)
        out_warning("cannot remove the temporary %s/%s: %s\n", folder, e->d_name,
                    strerror(errno));
    }
  }
  if (n < 0)
    out_warning("cannot look for temporaries in %s: %s\n", folder, strerror(errno));
}

// Closes fd and returns -1, keeping errno.
int fail_closing(int fd) {
  int err = errno;
  close(fd);
  errno = err;
  return -1;
}

}  // namespace

int folder_lock(const char* path, bool tidy) {
  char name[PATH_MAX];
  folder_of(path, name, sizeof name);
  int fd = open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0) return fail_closing(fd);
  // One folder under two names is one lock: a second flock of our own
  // would wait for the first for ever.
  for (int i = 0; i < folder_count; i++) {
    if (folders[i].dev == st.st_dev && folders[i].ino == st.st_ino) {
      close(fd);
      return i;
    }
  }
  TX_ASSERT(folder_count < FOLDER_MAX);
  int rc;
  while ((rc = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (rc != 0 && errno != ENOLCK && errno != EOPNOTSUPP) return fail_closing(fd);
  char* copy = strdup(name);
  if (copy == nullptr) {
    errno = ENOMEM;
    return fail_closing(fd);
  }
  if (rc == 0 && tidy) remove_leftovers(fd, name);
  folders[size_t(folder_count)] = folder_t{st.st_dev, st.st_ino, fd, copy, false};
  return folder_count++;
}

void folder_mark(int index) {
  TX_ASSERT(index >= 0 && index < folder_count);
  folders[size_t(index)].marked = true;
}

int folder_sync_marked() {
  for (int i = 0; i < folder_count; i++) {
    const folder_t& f = folders[size_t(i)];
    if (f.marked && fs_ops().fsync(f.fd) != 0 && errno != EINVAL) return i;
  }
  return -1;
}

const char* folder_name(int index) {
  TX_ASSERT(index >= 0 && index < folder_count);
  return folders[size_t(index)].name;
}

void folder_release_all() {
  for (int i = 0; i < folder_count; i++) {
    close(folders[size_t(i)].fd);
    free(folders[size_t(i)].name);
    folders[size_t(i)] = folder_t{};
  }
  folder_count = 0;
}
