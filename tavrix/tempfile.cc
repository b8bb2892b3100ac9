#include "tempfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "fsops.h"
#include "settings.h"

namespace {

// The names of the live temporaries, for the signal handler; a free entry
// is null.
std::array<char*, TEMP_MAX> live{};
tx_caught_signals caught_signals{};
bool held = false;
sigset_t mask_before_hold;

void remove_on_signal(int sig) {
  for (char* name : live)
    if (name != nullptr) unlink(name);
  // SA_RESETHAND gave the signal its default action back: once this handler
  // returns, it ends the process as it would have without us.
  raise(sig);
}

// Whether the process has a descriptor free, with errno set when not. A
// temporary is made only then: valgrind, for one, creates the file before
// it refuses a descriptor over the limit, and a temporary under a random
// name would stay behind.
bool descriptor_free() {
  int fd = open("/", O_PATH | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

char* name_template(const char* path) {
  static const char tail[] = "XXXXXX";
  const char* slash = strrchr(path, '/');
  size_t folder = slash != nullptr ? size_t(slash - path) + 1 : 0;
  size_t prefix = sizeof TEMP_PREFIX - 1;
  char* temp = static_cast<char*>(malloc(folder + prefix + sizeof tail));
  if (temp == nullptr) return nullptr;
  memcpy(temp, path, folder);
  memcpy(temp + folder, TEMP_PREFIX, prefix);
  memcpy(temp + folder + prefix, tail, sizeof tail);
  return temp;
}

// Forgets name, with the signals blocked.
void untrack(const char* name) {
  for (char*& entry : live)
    if (entry == name) entry = nullptr;
}

}  // namespace

signal_block::signal_block() {
  sigset_t set = tx_fatal_set();
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

signal_block::~signal_block() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void out_warning(const char* fmt, ...) {
  if (progname != nullptr) fprintf(stderr, "%s: ", progname);
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
}

const char* temp_scratch_folder() {
  const char* dir = getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

int temp_create_scratch(char** name) {
  const char* dir = temp_scratch_folder();
  // A name in the folder stands for the file the temporary is made beside.
  size_t size = strlen(dir) + sizeof "/-";
  char* beside = static_cast<char*>(malloc(size));
  if (beside == nullptr) return -1;
  snprintf(beside, size, "%s/-", dir);
  int fd = temp_create(beside, name);
  int err = errno;
  free(beside);
  errno = err;
  return fd;
}

int temp_create(const char* path, char** name) {
  char* temp = descriptor_free() ? name_template(path) : nullptr;
  if (temp == nullptr) return -1;
  int fd;
  {
    signal_block block;
    fd = mkostemp(temp, O_CLOEXEC);
    if (fd >= 0) {
      size_t i = 0;
      while (live[i] != nullptr) i++;
      TX_ASSERT(i < live.size());
      live[i] = temp;
      *name = temp;
    }
  }
  if (fd < 0) {
    int err = errno;
    free(temp);
    errno = err;
  }
  return fd;
}

void temp_remove(char** name) {
  if (*name == nullptr) return;
  signal_block block;
  if (fs_ops().unlink(*name) != 0 && errno != ENOENT)
    out_warning("cannot remove the temporary %s: %s\n", *name, strerror(errno));
  temp_forget(name);
}

void temp_forget(char** name) {
  if (*name == nullptr) return;
  signal_block block;
  untrack(*name);
  free(*name);
  *name = nullptr;
}

void temp_catch_signals() { tx_catch_fatal_signals(&caught_signals, remove_on_signal); }

void temp_hold_signals() {
  if (held) return;
  sigset_t set = tx_fatal_set();
  sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
  held = true;
}

void temp_release_signals() {
  if (held) {
    // A signal held back while the files were replaced came too late to
    // stop the run.
    sigset_t set = tx_fatal_set();
    sigset_t pending;
    const struct timespec now = {0, 0};
    while (sigpending(&pending) == 0) {
      bool any = false;
      for (int sig = 1; sig < NSIG && !any; sig++)
        any = sigismember(&set, sig) == 1 && sigismember(&pending, sig) == 1;
      if (!any || sigtimedwait(&set, nullptr, &now) < 0) break;
    }
    sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
    held = false;
  }
  tx_release_fatal_signals(&caught_signals);
}
