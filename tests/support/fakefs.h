// A file-system seam for unit tests: fails chosen calls and passes every
// other call on to the system.
#pragma once

#include <atomic>
#include <cerrno>
#include <vector>

#include "fsops.h"

enum fake_call { FAKE_EXCHANGE, FAKE_RENAME_NEW, FAKE_RENAME, FAKE_LINK, FAKE_UNLINK,
                 FAKE_FSYNC, FAKE_OPEN, FAKE_COPY, FAKE_KINDS };

// Calls first to last (counted from 1 in each kind) of kind fail with
// error; last 0: every call from first on.
struct fake_rule {
  fake_call kind;
  int first, last, error;
};

namespace fakefs_detail {
inline fake_rule rules[4];
inline int rule_count = 0;
inline std::atomic<int> calls[FAKE_KINDS];

// Whether this call of k fails; errno is set then.
inline bool fails(fake_call k) {
  int n = ++calls[k];
  for (int i = 0; i < rule_count; i++) {
    const fake_rule& r = rules[i];
    if (r.kind == k && n >= r.first && (r.last == 0 || n <= r.last)) {
      errno = r.error;
      return true;
    }
  }
  return false;
}

inline const fs_ops_t& sys() { return fs_system_ops(); }

inline const fs_ops_t ops = {
    [](const char* a, const char* b) { return fails(FAKE_EXCHANGE) ? -1 : sys().exchange(a, b); },
    [](const char* a, const char* b) { return fails(FAKE_RENAME_NEW) ? -1 : sys().rename_new(a, b); },
    [](const char* a, const char* b) { return fails(FAKE_RENAME) ? -1 : sys().rename(a, b); },
    [](const char* a, const char* b) { return fails(FAKE_LINK) ? -1 : sys().link(a, b); },
    [](const char* p) { return fails(FAKE_UNLINK) ? -1 : sys().unlink(p); },
    [](int fd) { return fails(FAKE_FSYNC) ? -1 : sys().fsync(fd); },
    [](const char* p, int flags, mode_t mode) {
      return fails(FAKE_OPEN) ? -1 : sys().open(p, flags, mode);
    },
    [](const char* from, int fd) { return fails(FAKE_COPY) ? -1 : sys().copy(from, fd); },
};
}  // namespace fakefs_detail

// Installs the rules (at most four) for its lifetime.
struct fake_fs {
  explicit fake_fs(const std::vector<fake_rule>& rules) {
    namespace d = fakefs_detail;
    d::rule_count = 0;
    for (const fake_rule& r : rules)
      if (d::rule_count < 4) d::rules[d::rule_count++] = r;
    for (auto& c : d::calls) c = 0;
    fs_set_ops(&d::ops);
  }
  ~fake_fs() { fs_set_ops(nullptr); }
  // How many calls of k were made.
  static int calls(fake_call k) { return fakefs_detail::calls[k]; }
  fake_fs(const fake_fs&) = delete;
  fake_fs& operator=(const fake_fs&) = delete;
};
