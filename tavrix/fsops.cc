/*
 * Routes the file-system calls of the commit through one replaceable table of function pointers,
 * the system's by default. write_all and the copy call loop over short writes and EINTR.
 */
#include "fsops.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

bool write_all(int fd, const char* data, size_t n) {
  for (size_t done = 0; done < n;) {
    ssize_t w = write(fd, data + done, n - done);
    if (w > 0) done += size_t(w);
    else if (w == 0) errno = EIO;
    if (w <= 0 && errno != EINTR) return false;
  }
  return true;
}

namespace {

int sys_exchange(const char* a, const char* b) {
  return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

int sys_rename_new(const char* from, const char* to) {
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int sys_open(const char* path, int flags, mode_t mode) { return open(path, flags, mode); }

int sys_copy(const char* from, int fd) {
  int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0 && write_all(fd, buf, size_t(n));
    if (!ok) break;
  }
  // close may change errno, so the read or write failure's errno is restored for the caller.
  int err = errno;
  close(in);
  errno = err;
  return ok ? 0 : -1;
}

// Positional initialisation: the order must follow fs_ops_t's fields, exchange through copy.
const fs_ops_t system_ops = {sys_exchange, sys_rename_new, rename, link,
                             unlink,       fsync,          sys_open, sys_copy};
const fs_ops_t* current = &system_ops;

}  // namespace

const fs_ops_t& fs_ops() { return *current; }

const fs_ops_t* fs_set_ops(const fs_ops_t* ops) {
  const fs_ops_t* before = current;
  current = ops != nullptr ? ops : &system_ops;
  return before;
}

const fs_ops_t& fs_system_ops() { return system_ops; }
