/*
 * Counts the lines of the files a run would change and decides from those counts whether the run
 * goes on. read_lines either only counts newlines or also keeps a hash of each line; count_lines
 * reads the old and new file with it and, for a difference, matches the two lists of hashes;
 * preview_files sums the lines of the replaced files for the shrink guard and reports each plan in
 * a verbose dry run.
 */
#include "preview.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "diag.h"
#include "filep.h"
#include "settings.h"

namespace {

// The lines of a file: their number and, when kept, a hash sum of each.
struct lines_t {
  uint64_t count = 0;
  std::vector<uint64_t> sums;
};

// FNV-1a: each line's sum starts at the offset, and each byte is xored in, then multiplied by the
// prime.
constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325u;
constexpr uint64_t FNV_PRIME = 0x100000001b3u;

// Closes what it opened.
struct fd_t {
  int fd;
  ~fd_t() {
    if (fd >= 0) close(fd);
  }
};

bool read_lines(const char* path, bool keep, lines_t* out) {
  fd_t in{open(path, O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return false;
  // A line may span two chunks, so sum and open_line carry across reads.
  static char buf[1 << 16];
  uint64_t sum = FNV_OFFSET;
  bool open_line = false;
  for (;;) {
    ssize_t n = read(in.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!keep) {
      // Only counted: the guard reads every file a run replaces.
      for (const char* p = buf; (p = static_cast<const char*>(memchr(p, '\n', size_t(buf + n - p))));
           p++)
        out->count++;
      // Only the chunk's last byte matters here: if the file ends after it, its unterminated last
      // line is counted below.
      open_line = buf[n - 1] != '\n';
      continue;
    }
    for (ssize_t i = 0; i < n; i++) {
      if (buf[i] == '\n') {
        out->sums.push_back(sum);
        out->count++;
        sum = FNV_OFFSET;
        open_line = false;
      } else {
        sum = (sum ^ (unsigned char)buf[i]) * FNV_PRIME;
        open_line = true;
      }
    }
  }
  // "a\nb" counts 2 lines, the second with its sum kept.
  if (open_line) {
    out->count++;
    if (keep) out->sums.push_back(sum);
  }
  return true;
}

}  // namespace

bool count_lines(const char* old, const char* now, bool diff, linecount_t* count) {
  lines_t before;
  lines_t after;
  if (old != nullptr && !read_lines(old, diff, &before)) return false;
  if (now != nullptr && !read_lines(now, diff, &after)) return false;
  *count = {before.count, after.count, 0, 0};
  if (!diff) return true;
  // Walking both sorted lists like a merge counts the lines the files share, each as often as both
  // have it: old a,b and new a,a,b give common 2, so gained 3-2=1 and lost 2-2=0.
  std::sort(before.sums.begin(), before.sums.end());
  std::sort(after.sums.begin(), after.sums.end());
  uint64_t common = 0;
  auto b = before.sums.begin();
  auto a = after.sums.begin();
  while (b != before.sums.end() && a != after.sums.end()) {
    if (*b < *a) {
      b++;
    } else if (*a < *b) {
      a++;
    } else {
      common++;
      a++;
      b++;
    }
  }
  count->gained = after.count - common;
  count->lost = before.count - common;
  return true;
}

// Counts the lines of plan's old and new content, ending the run when a
// file cannot be read.
static linecount_t count_plan(const filep_plan_t& plan, bool diff) {
  linecount_t count;
  if (!count_lines(plan.old, plan.temp, diff, &count))
    errexit("error reading %s: %s\n", plan.name, strerror(errno));
  return count;
}

int preview_files() {
  bool guard = settings.writemode == 1 && !settings.allowshrink;
  bool report = settings.dryrun && settings.verbose >= 1;
  bool changes = false;
  uint64_t before = 0;
  uint64_t after = 0;
  for (int ind = 0; ind < HASHSIZE; ind++) {
    filep_plan_t plan;
    if (!filep_plan(ind, &plan)) continue;
    if (plan.change != FILEP_KEEPS) changes = true;
    bool diff = report && plan.temp != nullptr;
    linecount_t count{};
    // The guard needs only counts, so without diff the file is read in the newline-only mode.
    if (diff || (guard && plan.change == FILEP_REPLACES)) count = count_plan(plan, diff);
    if (plan.change == FILEP_REPLACES) {
      before += count.before;
      after += count.after;
    }
    if (!report) continue;
    const char* word = filep_changeword(plan.change);
    if (plan.temp == nullptr)
      errmsg("would be %s %s\n", word, plan.name);
    else
      errmsg("would be %s %s (+%" PRIu64 " -%" PRIu64 " lines)\n", word, plan.name,
             count.gained, count.lost);
  }
  // Before 100 and after 49 give 98 < 100 and refuse the run; after 50 passes.
  if (guard && after * 2 < before) {
    errmsg("%s: the files this run replaces would drop %" PRIu64 " of their %" PRIu64
           " lines, more than half: no file was changed (-A allows it)\n",
           progname, before - after, before);
    return TX_EXIT_PARTIAL;
  }
  return settings.dryrun && changes ? TX_EXIT_CHANGES : TX_EXIT_OK;
}
