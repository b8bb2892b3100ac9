#include "outfile.h"

#include <endian.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "folders.h"
#include "fsops.h"
#include "settings.h"
#include "tempfile.h"

namespace {

// The streams have a small stdio buffer and a buffer of their own behind
// it, as large as the memory kept for buffers allows with the number of
// streams open: few streams get large buffers and write in few calls, 128
// streams together stay within BUFFER_BUDGET. A buffer takes its size anew
// each time it is passed on.
constexpr size_t BUFFER_BUDGET = 640 << 10;
constexpr size_t BUFFER_MIN = 4 << 10;
constexpr size_t BUFFER_MAX = 64 << 10;
// Write-back of a temporary starts every this many bytes, so that the sync
// at the end finds little left to do.
constexpr off_t WRITEBACK_STEP = 1 << 20;
char compare_buf[16 << 10];

// A descriptor kept for the temporary a stream makes when its output
// diverges: that happens in the middle of a write, where no stream can be
// closed to make room, and the old file's descriptor is still needed.
int reserve_fd = -1;

const char* open_mode = "w";
mode_t creation_mask = 022;
bool closing_all = false;
int open_streams = 0;

// The bytes of all streams' buffers together, and of the spare ones.
size_t buffer_total = 0;
size_t spare_total = 0;
// Buffers are mapped, not taken from the heap: their sizes change, and
// memory given back must leave the process rather than the heap in pieces.
// A few buffers of closed streams are kept for the streams opened next
// (under a low limit of descriptors streams close and open all the time),
// as long as the budget allows.
std::array<char*, 8> spare_buf{};
std::array<size_t, 8> spare_cap{};

// Unmaps the spare buffers while want more bytes would pass the budget.
void drop_spares(size_t want) {
  for (size_t i = 0; i < spare_buf.size(); i++) {
    if (spare_buf[i] == nullptr || buffer_total + spare_total + want <= BUFFER_BUDGET) continue;
    munmap(spare_buf[i], spare_cap[i]);
    spare_total -= spare_cap[i];
    spare_buf[i] = nullptr;
  }
}

// Adds len bytes to the checksum: a word at a time, so that the output
// that matches the old file costs little more than its comparison.
void sum_add(out_sum_t* s, const char* p, size_t len) {
  auto mix = [s](uint64_t w) {
    s->hash = (s->hash ^ w) * 0x9e3779b97f4a7c15u;
    s->hash ^= s->hash >> 29;
  };
  for (; len > 0 && s->count != 0; p++, len--) {
    s->word |= uint64_t((unsigned char)*p) << (8 * s->count);
    if (++s->count == 8) {
      mix(s->word);
      s->word = 0;
      s->count = 0;
    }
  }
  for (; len >= 8; p += 8, len -= 8) {
    uint64_t w;
    memcpy(&w, p, 8);
    mix(le64toh(w));
  }
  for (; len > 0; p++, len--) s->word |= uint64_t((unsigned char)*p) << (8 * s->count++);
}

bool sum_equal(const out_sum_t& a, const out_sum_t& b) {
  return a.hash == b.hash && a.word == b.word && a.count == b.count;
}

// The temporary of f, with the old file's permissions and, where the
// process may, its owner and group (else the group alone; a file that
// stays ours is no failure). False, with errno set, when it cannot be
// made; nothing is left then.
bool make_temp(outfile_t* f) {
  // A dry run's temporaries are only read by the preview: they go where
  // they change no folder of the files, which it may only read, and stay
  // private (0600) in a folder that other users share.
  if (settings.dryrun) {
    f->tfd = temp_create_scratch(&f->temp);
    return f->tfd >= 0;
  }
  f->tfd = temp_create(f->path, &f->temp);
  if (f->tfd < 0) return false;
  bool ok;
  if (f->old_size >= 0) {
    if (fchown(f->tfd, f->old_uid, f->old_gid) != 0) (void)!fchown(f->tfd, (uid_t)-1, f->old_gid);
    ok = fchmod(f->tfd, f->old_mode & 07777) == 0;
  } else {
    ok = fchmod(f->tfd, 0666 & ~creation_mask) == 0;
  }
  if (ok) return true;
  int err = errno;
  close(f->tfd);
  f->tfd = -1;
  temp_remove(&f->temp);
  errno = err;
  return false;
}

// Makes the temporary of f hold the output: it is made, and given the old
// file's first size bytes, which must be those compared (the old file is
// closed then). False, with errno set (OUT_OLD_CHANGED: they were not),
// when that fails.
bool diverge(outfile_t* f) {
  if (reserve_fd >= 0) close(reserve_fd);
  reserve_fd = -1;
  if (!make_temp(f)) return false;
  out_sum_t copied{};
  for (off_t from = 0; from < f->size;) {
    ssize_t r = pread(f->ofd, compare_buf, std::min(sizeof compare_buf, size_t(f->size - from)),
                      from);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      errno = r == 0 ? OUT_OLD_CHANGED : errno;  // it shrank under us
      return false;
    }
    // The part before checked_from (mode "a") is the old file as it is.
    off_t skip = std::clamp(f->checked_from - from, off_t(0), off_t(r));
    sum_add(&copied, compare_buf + skip, size_t(r - skip));
    if (!write_all(f->tfd, compare_buf, size_t(r))) return false;
    from += r;
  }
  if (!sum_equal(copied, f->sum)) {
    errno = OUT_OLD_CHANGED;
    return false;
  }
  close(f->ofd);
  f->ofd = -1;
  f->diverged = true;
  reserve_fd = open("/", O_PATH | O_CLOEXEC);
  return true;
}

// Hands the output of f not yet handed to write-back to it.
void start_writeback(outfile_t* f) {
  if (!f->diverged || f->size <= f->started) return;
  sync_file_range(f->tfd, f->started, f->size - f->started, SYNC_FILE_RANGE_WRITE);
  f->started = f->size;
}

// Passes n bytes of output on: compared with the old file while they match
// it (nothing is written then), else written, starting their write-back
// every WRITEBACK_STEP bytes. False, with errno set, on failure.
bool emit(outfile_t* f, const char* data, size_t n) {
  if (!f->diverged) {
    size_t same = 0;
    while (same < n) {
      size_t want = std::min(n - same, sizeof compare_buf);
      ssize_t got = pread(f->ofd, compare_buf, want, f->size + off_t(same));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (size_t(got) != want || memcmp(compare_buf, data + same, want) != 0) break;
      same += want;
    }
    if (same == n) {
      sum_add(&f->sum, data, n);
      f->size += off_t(n);
      return true;
    }
    if (!diverge(f)) return false;
  }
  if (!write_all(f->tfd, data, n)) return false;
  f->size += off_t(n);
  if (f->size - f->started >= WRITEBACK_STEP) start_writeback(f);
  return true;
}

// The size of the buffer of f with the number of streams open now, within
// what the other streams' buffers leave of the budget (they shrink to
// their share when they are passed on next).
size_t buffer_size(const outfile_t* f) {
  size_t share = BUFFER_BUDGET / size_t(std::max(open_streams, 1));
  size_t left = BUFFER_BUDGET - std::min(BUFFER_BUDGET, buffer_total - f->cap);
  size_t pages = (std::min(share, left) + BUFFER_MIN / 2) & ~(BUFFER_MIN - 1);
  return std::clamp(pages, BUFFER_MIN, BUFFER_MAX);
}

void free_buffer(outfile_t* f) {
  if (f->buf == nullptr) return;
  size_t i = 0;
  while (i < spare_buf.size() && spare_buf[i] != nullptr) i++;
  if (i < spare_buf.size()) {
    spare_buf[i] = f->buf;
    spare_cap[i] = f->cap;
    spare_total += f->cap;
  } else {
    munmap(f->buf, f->cap);
  }
  buffer_total -= f->cap;
  f->buf = nullptr;
  f->cap = 0;
}

// Gives the buffer of f the size wanted; a change of less than a quarter
// is not worth the allocation. False when memory is short.
bool resize_buffer(outfile_t* f, size_t want) {
  if (f->buf != nullptr && want <= f->cap && want > f->cap - f->cap / 4) return true;
  free_buffer(f);
  // The spare nearest in size, if it is at most a quarter smaller (a
  // buffer that is to grow must not get its old size back) or at most twice
  // as large.
  size_t pick = spare_buf.size();
  for (size_t i = 0; i < spare_buf.size(); i++) {
    if (spare_buf[i] == nullptr || spare_cap[i] < want - want / 4 || spare_cap[i] > want * 2)
      continue;
    auto distance = [want](size_t cap) { return cap > want ? cap - want : want - cap; };
    if (pick == spare_buf.size() || distance(spare_cap[i]) < distance(spare_cap[pick])) pick = i;
  }
  if (pick < spare_buf.size()) {
    f->buf = std::exchange(spare_buf[pick], nullptr);
    f->cap = spare_cap[pick];
    spare_total -= f->cap;
    buffer_total += f->cap;
    return true;
  }
  drop_spares(want);
  void* mem = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return false;
  f->buf = static_cast<char*>(mem);
  f->cap = want;
  buffer_total += want;
  return true;
}

// Passes on what the buffer of f holds.
bool drain(outfile_t* f) {
  bool ok = emit(f, f->buf, f->len);
  f->len = 0;
  return ok;
}

ssize_t stream_write(void* cookie, const char* data, size_t n) {
  outfile_t* f = static_cast<outfile_t*>(cookie);
  if (f->err == 0 && f->len + n > f->cap) {
    if (!drain(f)) f->err = errno;
    else if (!resize_buffer(f, buffer_size(f))) f->err = ENOMEM;
  }
  if (f->err == 0 && n > f->cap) {
    if (!emit(f, data, n)) f->err = errno;
  } else if (f->err == 0) {
    memcpy(f->buf + f->len, data, n);
    f->len += n;
  }
  if (f->err == 0) return ssize_t(n);
  errno = f->err;
  return -1;
}

int stream_close(void* cookie) {
  outfile_t* f = static_cast<outfile_t*>(cookie);
  if (f->err == 0 && !drain(f)) f->err = errno;
  if (f->err == 0 && closing_all) start_writeback(f);
  free_buffer(f);
  f->len = 0;
  open_streams--;
  if (f->tfd >= 0 && close(f->tfd) != 0 && f->err == 0) f->err = errno;
  f->tfd = -1;
  if (f->ofd >= 0) close(f->ofd);
  f->ofd = -1;
  if (f->err == 0) return 0;
  errno = f->err;
  return -1;
}

// The stream of f on the temporary's descriptor tfd (-1: none yet); the
// old file is opened again while the output still matches it. None, with
// errno set, when that fails (tfd is closed then).
FILE* open_stream(outfile_t* f, int tfd) {
  static const cookie_io_functions_t io = {nullptr, stream_write, nullptr, stream_close};
  f->tfd = tfd;
  f->ofd = f->diverged ? -1 : open(f->path, O_RDONLY | O_CLOEXEC);
  FILE* fp = nullptr;
  if (f->diverged || f->ofd >= 0) {
    fp = fopencookie(f, "w", io);
    if (fp == nullptr) errno = ENOMEM;
  }
  if (fp != nullptr) {
    open_streams++;
    // A small stdio buffer in front of ours saves a call per record.
    setvbuf(fp, f->iobuf, _IOFBF, sizeof f->iobuf);
    // One thread writes the streams: the checks per record need no lock.
    __fsetlocking(fp, FSETLOCKING_BYCALLER);
    return fp;
  }
  int err = errno;
  if (f->ofd >= 0) close(f->ofd);
  f->ofd = -1;
  if (tfd >= 0) close(tfd);
  f->tfd = -1;
  errno = err;
  return nullptr;
}

// Drops what outfile_open made for f, keeping errno; returns none.
FILE* abandon(outfile_t* f) {
  int err = errno;
  outfile_discard(f);
  errno = err;
  return nullptr;
}

}  // namespace

void outfile_setup(const char* mode) {
  open_mode = mode;
  creation_mask = umask(0);
  umask(creation_mask);
  closing_all = false;
  if (reserve_fd < 0) reserve_fd = open("/", O_PATH | O_CLOEXEC);
}

FILE* outfile_open(outfile_t* f, const char* file) {
  struct stat lst;
  bool link = lstat(file, &lst) == 0 && S_ISLNK(lst.st_mode);
  // A symbolic link stays: what it points to is replaced.
  char* target = link ? realpath(file, nullptr) : nullptr;
  f->path = target != nullptr ? target : strdup(file);
  f->tfd = f->ofd = -1;
  if (f->path == nullptr) return nullptr;
  struct stat st;
  bool exists = stat(f->path, &st) == 0;
  if (!exists && errno != ENOENT) return abandon(f);
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return abandon(f);
  }
  if (exists && !S_ISREG(st.st_mode)) {
    f->state = OUT_DIRECT;
    // A dry run writes to no device or FIFO either.
    FILE* fp = fopen(settings.dryrun ? "/dev/null" : f->path, open_mode);
    return fp != nullptr ? fp : abandon(f);
  }
  f->folder = folder_lock(f->path, !settings.dryrun);
  if (f->folder < 0) return abandon(f);
  // Another run may have replaced the file while we waited for the lock.
  exists = stat(f->path, &st) == 0;
  if (!exists && errno != ENOENT) return abandon(f);
  // What the file's own permissions forbid, a rename must not get round.
  if (exists && access(f->path, W_OK) != 0) return abandon(f);
  f->old_size = exists ? st.st_size : -1;
  f->old_mode = st.st_mode;
  f->old_uid = st.st_uid;
  f->old_gid = st.st_gid;
  // The output is compared with the old file from its start (mode "w") or
  // past its end (mode "a", where it starts as the old file).
  f->size = f->checked_from = exists && open_mode[0] == 'a' ? st.st_size : 0;
  f->diverged = !exists;
  if (!exists && !make_temp(f)) return abandon(f);
  FILE* fp = open_stream(f, f->tfd);
  if (fp == nullptr) return abandon(f);
  // A first record glued to a last line without its newline would make
  // one line no server reads.
  char last = '\n';
  if (f->size > 0 && pread(f->ofd, &last, 1, f->size - 1) == 1 && last != '\n')
    fputc_unlocked('\n', fp);
  return fp;
}

FILE* outfile_reopen(outfile_t* f) {
  if (f->state == OUT_DIRECT) return fopen(settings.dryrun ? "/dev/null" : f->path, "a");
  if (!f->diverged) return open_stream(f, -1);
  int fd = open(f->temp, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (lseek(fd, 0, SEEK_END) < 0) {
    int err = errno;
    close(fd);
    errno = err;
    return nullptr;
  }
  return open_stream(f, fd);
}

void outfile_closing(bool on) { closing_all = on; }

int outfile_finish(outfile_t* f) {
  if (f->state == OUT_DIRECT || f->diverged) return 0;
  if (f->size == f->old_size) {
    f->state = OUT_UNCHANGED;
    return 0;
  }
  // A shorter output than the old file: the temporary gets the part the
  // output matched.
  f->ofd = open(f->path, O_RDONLY | O_CLOEXEC);
  bool ok = f->ofd >= 0 && diverge(f);
  int err = errno;
  if (ok) start_writeback(f);
  if (f->ofd >= 0) close(f->ofd);
  if (f->tfd >= 0 && close(f->tfd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  f->ofd = f->tfd = -1;
  f->started = 0;
  return ok ? 0 : err;
}

void outfile_discard(outfile_t* f) {
  if (f->tfd >= 0) close(f->tfd);
  if (f->ofd >= 0) close(f->ofd);
  temp_remove(&f->temp);
  temp_remove(&f->backup);
  free_buffer(f);
  free(f->path);
  *f = outfile_t{};
}

void outfile_release() {
  drop_spares(SIZE_MAX / 2);
  if (reserve_fd >= 0) close(reserve_fd);
  reserve_fd = -1;
}

const char* outfile_strerror(int err) {
  if (err == OUT_OLD_CHANGED) return "another process changed the old file during the run";
  return strerror(err != 0 ? err : EIO);
}
