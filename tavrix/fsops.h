// The file-system calls that replace the output files, behind one seam.
//
// The commit of the output files (commit.h) and the parts of the writer
// that it relies on make these calls through fs_ops() only. The programs
// leave the seam alone and get the system's calls; a unit test installs
// calls of its own (tests/support/fakefs.h fails the Nth call of a kind),
// so that every path of a failed commit can be taken without a disk that
// fails. Each call returns what the system call returns: 0 or a
// descriptor, or -1 with errno set.
#pragma once

#include <sys/types.h>

struct fs_ops_t {
  // renameat2(RENAME_EXCHANGE): the two names swap their files in one step.
  int (*exchange)(const char* a, const char* b);
  // renameat2(RENAME_NOREPLACE): from takes the name to, which must be free.
  int (*rename_new)(const char* from, const char* to);
  // rename: from takes the name to, replacing what it named.
  int (*rename)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*fsync)(int fd);
  int (*open)(const char* path, int flags, mode_t mode);
  // Copies the whole file at from to the descriptor fd, at its offset.
  int (*copy)(const char* from, int fd);
};

// The calls in use. Never null.
const fs_ops_t& fs_ops();
// Makes ops the calls in use (null: the system's) and returns those it
// replaces. ops must live as long as it is in use.
const fs_ops_t* fs_set_ops(const fs_ops_t* ops);
// The system's calls, for a seam that passes most of them on.
const fs_ops_t& fs_system_ops();

// Writes all n bytes of data to fd, however many calls that takes; false,
// with errno set (EIO for a write of nothing), when it fails.
bool write_all(int fd, const char* data, size_t n);
