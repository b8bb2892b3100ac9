#include "serialinc.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "soascan.h"

void si_assert_fail(const char* cond, const char* file, int line, const char* func) {
  fflush(stdout);
  fprintf(stderr, "serialinc: %s:%d: %s: Assertion `%s' failed.\n", file, line, func, cond);
  abort();
}

static constexpr std::array<const char*, 11> incerrmsgs = {
    "couldn't open zone file for modifying",
    "unexpected end of file",
    "no serial number found in zone file",
    "not enough space left for serialno",
    "error on closing zone file",
    "serial number would exceed 4294967295",
    "error on positioning in or writing to zone file",
    "zone file was replaced by another program each time its lock was taken",
    "more than 16 SOA records in zone file",
    "error on writing the widened zone file beside the old one",
    "the widened zone file replaced the old one, but its folder could not be synced",
};

const char* incerrmsg(int code) {
  SI_ASSERT(code < 0 && static_cast<size_t>(-code) <= incerrmsgs.size());
  return incerrmsgs[static_cast<size_t>(-code) - 1];
}

char serialstyle(serial_t serial) {
  if (serial < SERIAL_TIME_FIRST) return 'i';
  if (serial < SERIAL_DATE_FIRST) return 's';
  return 'd';
}

serial_t newserial(serial_t old, time_t now) {
  serial_t base = old;
  switch (serialstyle(old)) {
    case 's':
      // Never back and never the same: a clock set back, or two runs in
      // one second, still give a larger serial.
      if (now > 0 && static_cast<serial_t>(now) > base) base = static_cast<serial_t>(now);
      break;
    case 'd': {
      // gmtime fails only for clocks far outside any calendar; the old
      // serial then simply counts on.
      const struct tm* tm = gmtime(&now);
      if (tm != nullptr) {
        long long today =
            ((tm->tm_year + 1900LL) * 10000 + (tm->tm_mon + 1) * 100 + tm->tm_mday) * 100;
        if (today > 0 && static_cast<serial_t>(today) > base) base = static_cast<serial_t>(today);
      }
      break;
    }
    default:
      break;
  }
  return base == ULONG_MAX ? base : base + 1;
}

int serialfromstr(const char* str, serial_t* pserial) {
  serial_t value = 0;
  int n = 0;
  for (; isdigit(static_cast<unsigned char>(str[n])); ++n)
    if (!appenddigit(&value, str[n] - '0')) return 0;
  if (n > 0) *pserial = value;
  return n;
}

int printserial(FILE* out, const char* name, serial_t serial) {
  bool ok = true;
  if (name != nullptr && name[0] != '\0') ok = fprintf(out, "%-30s\t", name) >= 0;
  ok = fprintf(out, "%10lu", serial) >= 0 && ok;
  switch (serialstyle(serial)) {
    case 's': {
      const time_t when = static_cast<time_t>(serial);
      // Time stamps lie between 2005 and 2033: always a calendar date, and
      // in the C locale the text takes 26 characters.
      const struct tm* tm = localtime(&when);
      SI_ASSERT(tm != nullptr);
      char buf[32];
      const size_t n = strftime(buf, sizeof buf, "%b %d %Y %T %z", tm);
      SI_ASSERT(n > 0);
      ok = fprintf(out, "\t%s\n", buf) >= 0 && ok;
      break;
    }
    case 'd':
      ok = fprintf(out, "\t%d-%02d-%02d Version %02d\n",
                   static_cast<int32_t>(serial / 1000000),
                   static_cast<int>(serial / 10000 % 100),
                   static_cast<int>(serial / 100 % 100),
                   static_cast<int>(serial % 100)) >= 0 && ok;
      break;
    default:
      ok = fputc('\n', out) != EOF && ok;
      break;
  }
  return ok ? 0 : -1;
}

// Waits for the lock on fd. Returns false only when locking failed for
// another reason than a file system without locks, where the run goes on
// unlocked as it always did.
static bool lockfile(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno == EINTR) continue;
    return errno == ENOLCK || errno == EOPNOTSUPP;
  }
  return true;
}

int readserial(const char* path, serial_t* pserial) {
  FILE* fp = fopen(path, "r");
  if (fp == nullptr) return -1;
  // An increment in progress finishes first: its serial is never seen half
  // written. A stream that cannot be locked is still read.
  lockfile(fileno(fp), LOCK_SH);
  soascan_t scan;
  const int rc = scanserials(fp, &scan, false) == 0 ? 0 : -1;
  if (rc == 0) *pserial = scan.soa[0].value;
  // Only read from: a failing close cannot lose anything.
  fclose(fp);
  return rc;
}

// Closes fp and returns code, or SI_ECLOSE when closing fails.
static int closewith(FILE* fp, int code) { return fclose(fp) == 0 ? code : SI_ECLOSE; }

static long decimaldigits(serial_t serial) {
  long n = 1;
  while (serial >= 10) {
    serial /= 10;
    ++n;
  }
  return n;
}

// Writes serial left-justified and padded with spaces to width bytes.
static bool writefield(FILE* fp, serial_t serial, long width) {
  const int head = width > INT_MAX ? INT_MAX : static_cast<int>(width);
  bool ok = fprintf(fp, "%-*lu", head, serial) >= 0;
  for (long i = head; ok && i < width; ++i) ok = putc(' ', fp) != EOF;
  return ok;
}

// The width a field needs for serial in place: 10 at least, and a blank
// between the number and what follows it, unless that is a comment, the
// record's closing parenthesis or nothing.
static long neededwidth(const soaserial_t& soa, serial_t serial) {
  const long digits = decimaldigits(serial) + (soa.needsblank ? 1 : 0);
  return digits > 10 ? digits : 10;
}
// Clears O_NONBLOCK from fd's status flags, given as F_GETFL returned
// them: a failed F_GETFL (-1) would set every flag, O_APPEND among them.
int dropnonblock(int fd, int flags) {
  if (flags < 0) return -1;
  return fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : -1;
}

// Whether path still names the file open on fd.
static bool islive(int fd, const char* path) {
  struct stat open, named;
  return fstat(fd, &open) == 0 && stat(path, &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// How often the file is opened and locked again when another program
// replaced it while we waited for the lock.
constexpr int LOCK_TRIES = 5;

// Opens the regular file at path for updating and takes the exclusive
// lock on the file that path names once it is held. Returns the
// descriptor, or SI_ENOOPEN or SI_EREPLACED.
static int openlocked(const char* path, struct stat* pst) {
  for (int attempt = 0; attempt < LOCK_TRIES; ++attempt) {
    // Opened without waiting, so that a FIFO or a device is refused before
    // anything is read from it.
    const int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SI_ENOOPEN;
    if (fstat(fd, pst) != 0 || !S_ISREG(pst->st_mode) ||
        dropnonblock(fd, fcntl(fd, F_GETFL)) != 0 || !lockfile(fd, LOCK_EX)) {
      close(fd);
      return SI_ENOOPEN;
    }
    // A writer that replaces the file by a rename under the same lock
    // leaves us the lock of a file that is gone.
    if (islive(fd, path) && fstat(fd, pst) == 0) return fd;
    close(fd);
  }
  return SI_EREPLACED;
}

// Looks at every SOA record of fp and works out the one new serial they
// all get, from the largest of theirs. Returns 0 when each field has room
// for it and it fits an SOA record; SI_ENOSPACE (the new serial may still
// be too large) or another code when not.
static int planincrement(FILE* fp, time_t now, soascan_t* scan, serial_t* pserial,
                         incinfo_t* info) {
  const int rc = scanserials(fp, scan, true);
  info->sawsoa = scan->sawsoa;
  if (rc != 0) return rc;
  serial_t old = 0;
  for (int k = 0; k < scan->count; ++k) old = scan->soa[k].value > old ? scan->soa[k].value : old;
  *pserial = newserial(old, now);
  for (int k = 0; k < scan->count && info->width == 0; ++k) {
    const long needed = neededwidth(scan->soa[k], *pserial);
    if (scan->soa[k].width < needed) {
      info->width = scan->soa[k].width;
      info->needed = needed;
    }
  }
  info->widenable = *pserial <= SERIAL_MAX;
  if (info->width != 0) return SI_ENOSPACE;
  return *pserial > SERIAL_MAX ? SI_ETOOBIG : 0;
}

// Writes serial into every field of scan in place and syncs the file.
static int writeinplace(FILE* fp, const soascan_t& scan, serial_t serial) {
  for (int k = 0; k < scan.count; ++k)
    if (fseek(fp, scan.soa[k].start, SEEK_SET) != 0 ||
        !writefield(fp, serial, scan.soa[k].width))
      return SI_EWRITE;
  if (fflush(fp) != 0) return SI_EWRITE;
  // The file counts as done once the new serial is on the disk; a stream
  // without a descriptor has no disk to reach.
  const int fd = fileno(fp);
  if (fd >= 0 && fsync(fd) != 0) return SI_EWRITE;
  return 0;
}

int incserialfp(FILE* fp, time_t now, incinfo_t* info) {
  SI_ASSERT(fp != nullptr);
  incinfo_t none;
  if (info == nullptr) info = &none;
  soascan_t scan;
  serial_t serial;
  int rc = planincrement(fp, now, &scan, &serial, info);
  if (rc == 0) rc = writeinplace(fp, scan, serial);
  return closewith(fp, rc);
}

// Copies in to out with serial in place of the digits of every record of
// scan; every other byte stays as it was.
static bool copywidened(FILE* in, FILE* out, const soascan_t& scan, serial_t serial) {
  if (fseek(in, 0, SEEK_SET) != 0) return false;
  int k = 0;
  int c;
  for (long off = 0; (c = getc_unlocked(in)) != EOF; ++off) {
    if (k < scan.count && off >= scan.soa[k].start) {
      if (off == scan.soa[k].start && fprintf(out, "%lu", serial) < 0) return false;
      if (off + 1 == scan.soa[k].start + scan.soa[k].digits) ++k;
      continue;
    }
    if (putc_unlocked(c, out) == EOF) return false;
  }
  return ferror(in) == 0 && k == scan.count;
}

// Syncs the folder of path, so that a rename in it reaches the disk.
static bool syncfolder(const char* path) {
  char folder[PATH_MAX];
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) snprintf(folder, sizeof folder, ".");
  else snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash == path ? 1 : slash - path), path);
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

namespace {

// -U's temporary beside the zone while it exists: a signal that ends the
// process removes it, so that an interrupted run leaves the folder as it
// found it.
char pending_temp[PATH_MAX + sizeof ".serialinc.XXXXXX"];
volatile sig_atomic_t temp_exists = 0;
constexpr std::array<int, 12> ending_signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,
                                                SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                                                SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

void remove_temp_and_end(int sig) {
  if (temp_exists) unlink(pending_temp);
  // The handler was reset on entry: the signal ends the process as it would have.
  raise(sig);
}

// Catches the ending signals for its lifetime; a signal the caller
// ignores (nohup) stays ignored.
struct temp_signals {
  std::array<struct sigaction, ending_signals.size()> saved{};
  std::array<bool, ending_signals.size()> caught{};
  sigset_t set;

  temp_signals() {
    struct sigaction sa = {};
    sa.sa_handler = remove_temp_and_end;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&set);
    for (int sig : ending_signals) sigaddset(&set, sig);
    sa.sa_mask = set;
    for (size_t i = 0; i < ending_signals.size(); ++i)
      caught[i] = sigaction(ending_signals[i], nullptr, &saved[i]) == 0 &&
                  saved[i].sa_handler != SIG_IGN &&
                  sigaction(ending_signals[i], &sa, nullptr) == 0;
  }
  ~temp_signals() {
    temp_exists = 0;
    for (size_t i = 0; i < ending_signals.size(); ++i)
      if (caught[i]) sigaction(ending_signals[i], &saved[i], nullptr);
  }
  temp_signals(const temp_signals&) = delete;
  temp_signals& operator=(const temp_signals&) = delete;

  // Makes the temporary for target, named in pending_temp; no signal can
  // come between its creation and its note. Returns its descriptor or -1.
  int make(const char* target) {
    sigset_t before;
    sigprocmask(SIG_BLOCK, &set, &before);
    snprintf(pending_temp, sizeof pending_temp, "%s.serialinc.XXXXXX", target);
    const int tfd = mkostemp(pending_temp, O_CLOEXEC);
    temp_exists = tfd >= 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return tfd;
  }
};

}  // namespace

// Writes the file of fd anew beside it with serial in every SOA record,
// with the old file's mode, owner and group, and renames it over path
// while path still names the locked file. On failure, or a signal that
// ends the process before the rename, the old file stays and the
// temporary is removed, except SI_ENOSYNC: the new file is in place, but
// the rename may not be on the disk yet.
static int writewidened(FILE* fp, int fd, const char* path, const struct stat& st,
                        const soascan_t& scan, serial_t serial) {
  // A symbolic link stays: the file it points to is replaced.
  char target[PATH_MAX];
  if (realpath(path, target) == nullptr) return SI_EWIDEN;
  temp_signals guard;
  const int tfd = guard.make(target);
  if (tfd < 0) return SI_EWIDEN;
  // The owner and group where the process may set them, else the group
  // alone; a file that stays ours is no failure.
  if (fchown(tfd, st.st_uid, st.st_gid) != 0) (void)!fchown(tfd, static_cast<uid_t>(-1), st.st_gid);
  FILE* out = fdopen(tfd, "w");
  bool ok = out != nullptr && fchmod(tfd, st.st_mode & 07777) == 0 &&
            copywidened(fp, out, scan, serial) && fflush(out) == 0 && fsync(tfd) == 0;
  if (out != nullptr) ok = fclose(out) == 0 && ok;
  else close(tfd);
  int rc = ok ? 0 : SI_EWIDEN;
  if (rc == 0 && !islive(fd, path)) rc = SI_EREPLACED;
  // A signal during the rename finds the name gone: the handler's unlink
  // fails, and the file is the new one.
  if (rc == 0 && rename(pending_temp, target) != 0) rc = SI_EWIDEN;
  if (rc != 0) unlink(pending_temp);
  temp_exists = 0;
  if (rc == 0 && !syncfolder(target)) rc = SI_ENOSYNC;
  return rc;
}

int incserial(const char* path, time_t now, bool widen, incinfo_t* info) {
  incinfo_t none;
  if (info == nullptr) info = &none;
  struct stat st;
  // The lock is held from before the serial is read until the new one is
  // on the disk and the file closed: concurrent increments take turns.
  const int fd = openlocked(path, &st);
  if (fd < 0) return fd;
  FILE* fp = fdopen(fd, "r+");
  if (fp == nullptr) {
    close(fd);
    return SI_ENOOPEN;
  }
  // Every line is read: large reads keep a large zone quick.
  static char readbuf[READSIZE];
  if (setvbuf(fp, readbuf, _IOFBF, sizeof readbuf) != 0) return closewith(fp, SI_ENOOPEN);
  soascan_t scan;
  serial_t serial;
  int rc = planincrement(fp, now, &scan, &serial, info);
  // Updated in place where the fields have room, so that the file keeps
  // its inode and hard links; -U writes it anew where they have not.
  if (rc == 0) rc = writeinplace(fp, scan, serial);
  else if (rc == SI_ENOSPACE && widen)
    rc = serial > SERIAL_MAX ? SI_ETOOBIG : writewidened(fp, fd, path, st, scan, serial);
  return closewith(fp, rc);
}

// text as messages show it: a file name or an argument may hold any byte,
// and none but printable ASCII reaches the terminal raw (others, and '\',
// as \xNN).
static const char* shown(const char* text) {
  static char buf[4 * PATH_MAX + 1];
  size_t n = 0;
  for (const char* p = text; *p != '\0' && n + 5 <= sizeof buf; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7f && c != '\\') buf[n++] = static_cast<char>(c);
    else n += static_cast<size_t>(snprintf(buf + n, sizeof buf - n, "\\x%02x", c));
  }
  buf[n] = '\0';
  return buf;
}

void reportincerror(const char* path, int code, const incinfo_t& info) {
  fprintf(stderr, "Can not increment serial number in %s\n", shown(path));
  fprintf(stderr, "error %d:  %s", code, incerrmsg(code));
  if (code == SI_EEOF) fprintf(stderr, info.sawsoa ? ": nothing after the SOA line" : ": no SOA record");
  if (code == SI_ENOSPACE) {
    fprintf(stderr, ": field of %ld characters, %ld needed", info.width, info.needed);
    if (info.widenable) fputs(" (-U widens it)", stderr);
  }
  fputc('\n', stderr);
}

void reportoutputerror(const char* prog, int err) {
  fprintf(stderr, "%s: error on writing standard output: %s\n", prog, strerror(err));
}

// Messages on standard error go unchecked: every one of them comes with a
// failing exit status already, and there is nowhere left to report to.
static void usage(const char* prog) {
  fprintf(stderr, "usage: %s {-s serial | [-u | -U] zonefile [...]}\n", prog);
}

static int usageerror(const char* prog, const char* msg) {
  if (msg != nullptr) fprintf(stderr, "%s\n", msg);
  usage(prog);
  return SI_EXIT_USAGE;
}

// Keeps the first write error of out; errno may be stale after a stream
// that failed earlier, hence the fallback.
static void noteoutput(int* perr, bool failed) {
  if (failed && *perr == 0) *perr = errno != 0 ? errno : EIO;
}

// Ends the run's output: everything out holds must be written.
static int finishoutput(FILE* out, const char* prog, int err, int status) {
  noteoutput(&err, fflush(out) != 0);
  noteoutput(&err, ferror(out) != 0);
  if (err == 0) return status;
  reportoutputerror(prog, err);
  return SI_EXIT_FAILED;
}

int serialinc_main(int argc, char* const argv[], FILE* out, si_clock clock) {
  const char* prog = argc > 0 && argv[0] != nullptr ? argv[0] : "serialinc";
  if (argc < 2) return usageerror(prog, nullptr);

  int first = 1;
  bool increment = false;
  bool widen = false;
  const char* opt = argv[1];
  if (opt[0] == '-') {
    if (opt[1] == 's') {
      if (argc != 3) return usageerror(prog, "Option -s requires an argument");
      serial_t serial;
      const int n = serialfromstr(argv[2], &serial);
      if (n == 0 || argv[2][n] != '\0' || serial > SERIAL_MAX) {
        fprintf(stderr, "serial must be a decimal number from 0 to 4294967295: %s\n",
                shown(argv[2]));
        return usageerror(prog, nullptr);
      }
      int err = 0;
      errno = 0;
      noteoutput(&err, printserial(out, nullptr, serial) != 0);
      return finishoutput(out, prog, err, SI_EXIT_OK);
    }
    if (opt[1] != 'u' && opt[1] != 'U') return usageerror(prog, "illegal option");
    increment = true;
    widen = opt[1] == 'U';
    first = 2;
  }

  int status = SI_EXIT_OK;
  int err = 0;
  for (int i = first; i < argc; ++i) {
    const char* path = argv[i];
    if (increment) {
      incinfo_t info;
      const int rc = incserial(path, clock(), widen, &info);
      if (rc != 0) {
        reportincerror(path, rc, info);
        status = SI_EXIT_FAILED;
      }
      continue;
    }
    serial_t serial;
    if (readserial(path, &serial) != 0) {
      // Lines already printed come first when both streams share a terminal.
      noteoutput(&err, fflush(out) != 0);
      fprintf(stderr, "couldn't read serial number from file %s\n", shown(path));
      status = SI_EXIT_FAILED;
      continue;
    }
    errno = 0;
    noteoutput(&err, printserial(out, path, serial) != 0);
  }
  return finishoutput(out, prog, err, status);
}
