#include "spool.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "diag.h"
#include "fsops.h"
#include "settings.h"
#include "tempfile.h"

namespace {

// Each zone collects its commands in a buffer of SPOOL_CHUNK bytes, which
// goes to the temporary as one block when it is full. Many zones share at
// most SPOOL_BUFFERS buffers: a zone that needs one then takes that of the
// zone written to least recently, whose commands go to the temporary first.
constexpr size_t SPOOL_BUFFERS = 64;

// A stretch of one zone's commands in the temporary.
struct block_t {
  uint64_t off;
  uint64_t len;
};

// One zone: its name, its blocks in the temporary, and its commands since
// the last block.
struct zone_t {
  char* name;
  size_t namelen;
  std::vector<block_t> blocks;
  char* buf;    // SPOOL_CHUNK bytes, or none
  size_t used;  // bytes of commands in buf
  uint64_t last_use;  // when a command was last added
};

int spool_fd = -1;
uint64_t spool_size = 0;
// The zones in the order of their first command; the comments of a run's
// start, before any update, have a zone of their own with the empty name.
std::vector<zone_t> zones;
std::unordered_map<std::string_view, size_t> zone_index;
size_t last_zone = SIZE_MAX;
uint64_t uses = 0;
// The zones that hold a buffer.
std::array<size_t, SPOOL_BUFFERS> buffered;
size_t buffers = 0;

tx_exit_cleanup outer_cleanup = nullptr;
// What a run that ends now leaves: "no update was written" until the first
// message goes out, then which zones were sent. The signal handler writes
// it as it is; it changes with the signals blocked.
char discard_note[1024];
size_t discard_note_len = 0;

tx_caught_signals caught_signals{};

void note_on_signal(int sig) {
  ssize_t n = write(STDERR_FILENO, discard_note, discard_note_len);
  (void)n;
  // SA_RESETHAND gave the signal its default action back.
  raise(sig);
}

[[noreturn]] void spool_failed(const char* what, int err) {
  errexit("error %s the update spool: %s\n", what, strerror(err != 0 ? err : EIO));
}

}  // namespace

// Unlinked from the start: nothing is left behind however the run ends.
// O_TMPFILE makes it without a name where the file system can.
int spool_temporary() {
  const char* dir = temp_scratch_folder();
  int fd = open(dir, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::vector<char> path(strlen(dir) + sizeof "/tavrix-updates.XXXXXX");
    snprintf(path.data(), path.size(), "%s/tavrix-updates.XXXXXX", dir);
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) unlink(path.data());
  }
  if (fd < 0) errexit("cannot make the update spool in %s: %s\n", dir, strerror(errno));
  return fd;
}

namespace {

// Moves len bytes between p and the temporary at off with io (pread or
// pwrite), however many calls that takes; a failure ends the run, named by
// what, and a call that moves nothing counts as the error none.
template <typename Buffer, typename Io>
void transfer(Io io, Buffer* p, size_t len, uint64_t off, const char* what, int none) {
  while (len > 0) {
    ssize_t n = io(spool_fd, p, len, off_t(off));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) spool_failed(what, n < 0 ? errno : none);
    p += n;
    off += uint64_t(n);
    len -= size_t(n);
  }
}

void put(const char* p, size_t len, uint64_t off) {
  transfer(pwrite, p, len, off, "writing", ENOSPC);
}

void get(char* p, size_t len, uint64_t off) {
  transfer(pread, p, len, off, "reading", EIO);
}

// Writes the commands in z's buffer as its next block.
void write_block(zone_t* z) {
  put(z->buf, z->used, spool_size);
  z->blocks.push_back({spool_size, z->used});
  spool_size += z->used;
  z->used = 0;
}

// A buffer for zone z: a new one while there are fewer than SPOOL_BUFFERS,
// else the one of the zone least recently written to.
void give_buffer(size_t zi) {
  if (buffers < SPOOL_BUFFERS) {
    zones[zi].buf = static_cast<char*>(malloc(SPOOL_CHUNK));
    if (zones[zi].buf == nullptr) errexit("out of memory for the update spool\n");
    buffered[buffers++] = zi;
    return;
  }
  size_t oldest = 0;
  for (size_t i = 1; i < buffers; i++)
    if (zones[buffered[i]].last_use < zones[buffered[oldest]].last_use) oldest = i;
  zone_t* from = &zones[buffered[oldest]];
  if (from->used > 0) write_block(from);
  zones[zi].buf = from->buf;
  from->buf = nullptr;
  buffered[oldest] = zi;
}

size_t zone_of(const char* name) {
  size_t len = strlen(name);
  if (last_zone != SIZE_MAX && zones[last_zone].namelen == len &&
      memcmp(zones[last_zone].name, name, len) == 0)
    return last_zone;
  auto it = zone_index.find(std::string_view(name, len));
  if (it != zone_index.end()) return it->second;
  char* copy = strdup(name);
  if (copy == nullptr) errexit("out of memory for the update spool\n");
  zones.push_back({copy, len, {}, nullptr, 0, 0});
  zone_index.emplace(std::string_view(copy, len), zones.size() - 1);
  return zones.size() - 1;
}

// Appends text to zone z, whose buffer it makes when needed.
void append(size_t zi, const char* text, size_t len) {
  TX_ASSERT(spool_fd >= 0);
  TX_ASSERT(len <= SPOOL_CHUNK);
  if (zones[zi].buf == nullptr) give_buffer(zi);
  zone_t* z = &zones[zi];
  z->last_use = ++uses;
  if (z->used + len > SPOOL_CHUNK) write_block(z);
  memcpy(z->buf + z->used, text, len);
  z->used += len;
  last_zone = zi;
}

void forget() {
  if (spool_fd >= 0) close(spool_fd);
  spool_fd = -1;
  spool_size = 0;
  for (auto& z : zones) {
    free(z.name);
    free(z.buf);
  }
  zones.clear();
  zone_index.clear();
  last_zone = SIZE_MAX;
  uses = 0;
  buffers = 0;
}

// Every way out through tx_exit before the commands went out; tx_exit has
// taken this cleanup already, and runs the one it replaced from here.
void discard_on_exit() {
  tx_exit_cleanup outer = outer_cleanup;
  outer_cleanup = nullptr;
  tx_release_fatal_signals(&caught_signals);
  forget();
  fwrite(discard_note, 1, discard_note_len, stderr);
  if (outer != nullptr) outer();
}

// Gives back what spool_open took over.
void release() {
  tx_release_fatal_signals(&caught_signals);
  tx_set_exit_cleanup(outer_cleanup);
  outer_cleanup = nullptr;
}

// Sets the note to text, with the fatal signals blocked.
void set_note(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void set_note(const char* fmt, ...) {
  sigset_t set = tx_fatal_set();
  sigset_t saved;
  sigprocmask(SIG_BLOCK, &set, &saved);
  int n = snprintf(discard_note, sizeof discard_note, "%s: ", progname != nullptr ? progname : "tavrix");
  va_list ap;
  va_start(ap, fmt);
  if (n > 0 && size_t(n) < sizeof discard_note)
    n += vsnprintf(discard_note + n, sizeof discard_note - size_t(n), fmt, ap);
  va_end(ap);
  discard_note_len = n > 0 ? std::min(size_t(n), sizeof discard_note - 1) : 0;
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

// Writes the commands zone by zone, a "send" before a line that would take
// the message past UPDATE_BATCH_BYTES. A message goes out whole, in one
// write, when its "send" is added: a run that fails on the way has sent
// whole messages only (nsupdate sends what it holds at the end of its
// input), and the note says which zones. Comment lines go out with the
// message they are in and count for nothing.
struct sender_t {
  std::string msg;     // the message being made
  size_t bytes = 0;    // update text in it
  size_t done = 0;     // zones whose commands are all in messages made
  const zone_t* last_done = nullptr;
  const zone_t* open = nullptr;  // a zone whose commands are partly in them
  char buf[SPOOL_CHUNK];

  void line(const zone_t* z, const char* p, size_t len) {
    if (p[0] != ';') {
      if (bytes > 0 && bytes + len > UPDATE_BATCH_BYTES) send();
      bytes += len;
      open = z->name[0] != '\0' ? z : nullptr;
    }
    msg.append(p, len);
  }
  void send() {
    msg += "send\n";
    if (!write_all(STDOUT_FILENO, msg.data(), msg.size())) {
      int err = errno;
      errexit("error writing standard output: %s\n", strerror(err));
    }
    msg.clear();
    bytes = 0;
    if (done > 0 && open != nullptr)
      set_note("the updates of %zu zone(s) were sent, up to %s, and a part of those of %s; "
               "the rest was not\n", done, last_done->name, open->name);
    else if (done > 0)
      set_note("the updates of %zu zone(s) were sent, up to %s; those of the other zones "
               "were not\n", done, last_done->name);
    else if (open != nullptr)
      set_note("a part of the updates of %s was sent; the rest was not\n", open->name);
  }
  void text(const zone_t* z, const char* p, size_t len) {
    const char* end = p + len;
    while (p < end) {
      const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
      size_t n = nl != nullptr ? size_t(nl - p) + 1 : size_t(end - p);
      line(z, p, n);
      p += n;
    }
  }
  void zone(const zone_t* z) {
    for (const block_t& b : z->blocks) {
      get(buf, b.len, b.off);
      text(z, buf, b.len);
    }
    if (z->buf != nullptr) text(z, z->buf, z->used);
    if (z->name[0] != '\0') {
      done++;
      last_done = z;
      open = nullptr;
    }
  }
};

}  // namespace

void spool_open() {
  TX_ASSERT(spool_fd < 0 && !caught_signals.installed);
  set_note("no update was written\n");
  // The note is due from the moment the temporary may exist.
  tx_catch_fatal_signals(&caught_signals, note_on_signal);
  outer_cleanup = tx_set_exit_cleanup(discard_on_exit);
  spool_fd = spool_temporary();
}

void spool_add(const char* zone, const char* line, size_t len) {
  append(zone_of(zone), line, len);
}

void spool_note(const char* text, size_t len) {
  append(last_zone != SIZE_MAX ? last_zone : zone_of(""), text, len);
}

void spool_write(bool debug) {
  TX_ASSERT(spool_fd >= 0);
  // The messages go out by themselves, after what the run wrote before.
  if (fflush(stdout) != 0) {
    int err = errno;
    errexit("error writing standard output: %s\n", strerror(err));
  }
  static sender_t out;
  out.msg.clear();
  out.bytes = out.done = 0;
  out.last_done = out.open = nullptr;
  for (const zone_t& z : zones) {
    if (out.bytes > 0) out.send();
    out.zone(&z);
  }
  if (debug) out.msg += "debug\n";
  out.send();
  forget();
  release();
}

void spool_discard() {
  if (spool_fd < 0) return;
  forget();
  release();
  fwrite(discard_note, 1, discard_note_len, stderr);
}

bool spool_isopen() { return spool_fd >= 0; }

void spool_reset() {
  if (spool_fd < 0 && !caught_signals.installed) return;
  forget();
  release();
}
