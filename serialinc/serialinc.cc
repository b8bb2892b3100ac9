#include "serialinc.h"

#include <fcntl.h>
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

// One SOA record's serial as found in a zone file.
struct soaserial_t {
  long start = 0;         // offset of its first digit
  long digits = 0;        // how many digits it has
  long width = 0;         // the digits with all the white space after them
  bool endsfile = false;  // nothing but white space follows it
  serial_t value = 0;
};

// The SOA records of a zone file, in file order.
struct soascan_t {
  soaserial_t soa[SOA_MAX];
  int count = 0;
  bool sawsoa = false;  // an SOA line came, whether or not a serial followed
};

// Zone files are read in lines of at most this many bytes, the line break
// and the terminating null included; longer lines come in pieces.
constexpr size_t LINESIZE = 4096;
// The buffer of a zone file read from end to end.
constexpr size_t READSIZE = 65536;

void si_assert_fail(const char* cond, const char* file, int line, const char* func) {
  fflush(stdout);
  fprintf(stderr, "serialinc: %s:%d: %s: Assertion `%s' failed.\n", file, line, func, cond);
  abort();
}

static constexpr std::array<const char*, 10> incerrmsgs = {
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

static int digitvalue(int c) { return c - '0'; }

// Appends a digit to *pvalue; false when the result would not fit.
static bool appenddigit(serial_t* pvalue, int digit) {
  const auto d = static_cast<serial_t>(digit);
  if (*pvalue > (ULONG_MAX - d) / 10) return false;
  *pvalue = *pvalue * 10 + d;
  return true;
}

int serialfromstr(const char* str, serial_t* pserial) {
  serial_t value = 0;
  int n = 0;
  for (; isdigit(static_cast<unsigned char>(str[n])); ++n)
    if (!appenddigit(&value, digitvalue(str[n]))) return 0;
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

// Reads up to and including the next line break, at most size - 1 bytes,
// and terminates the text; returns the number of bytes read, which counts
// null bytes too (0 at the end of the file or on a read error). The
// stream is ours alone: unlocked reads keep a scan of a large zone fast.
static size_t readline(FILE* fp, char* buf, size_t size) {
  size_t len = 0;
  while (len + 1 < size) {
    const int c = getc_unlocked(fp);
    if (c == EOF) break;
    buf[len++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[len] = '\0';
  return len;
}

// Reads white space, line breaks included, and puts back what follows it.
static void skipspace(FILE* fp) {
  int c;
  while ((c = getc(fp)) != EOF && isspace(c)) {
  }
  if (c != EOF) ungetc(c, fp);
}

// Reads the digits at the stream position and puts back what follows
// them; returns how many there were with their value, 0 when there are
// none or they do not fit.
static long readdigits(FILE* fp, serial_t* pserial) {
  serial_t value = 0;
  long count = 0;
  bool fits = true;
  int c;
  while ((c = getc(fp)) != EOF && isdigit(c)) {
    ++count;
    fits = fits && appenddigit(&value, digitvalue(c));
  }
  if (c != EOF) ungetc(c, fp);
  if (count == 0 || !fits) return 0;
  *pserial = value;
  return count;
}

// Reads white space and comments, line breaks included, and puts back
// what follows them; incomment says the stream stands inside a comment.
static void skipcomments(FILE* fp, bool incomment) {
  int c;
  while ((c = getc(fp)) != EOF) {
    if (c == '\n') {
      incomment = false;
    } else if (c == ';') {
      incomment = true;
    } else if (!incomment && !isspace(c)) {
      ungetc(c, fp);
      return;
    }
  }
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

static int lowerbyte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 ? tolower(u) : u;
}

// Whether c ends a field of zone data: white space or a parenthesis.
static bool isfieldend(char c) { return isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')'; }

static bool isblankbyte(char c) { return c == ' ' || c == '\t'; }

// Whether line[from, to) is word (in lower case), compared without regard
// to case.
static bool isword(const char* line, size_t from, size_t to, const char* word) {
  size_t k = 0;
  for (; from + k < to && word[k] != '\0'; ++k)
    if (lowerbyte(line[from + k]) != word[k]) return false;
  return from + k == to && word[k] == '\0';
}

// Whether line[from, to) is a TTL: digits, alone or with the units of the
// master-file format ("3600", "1D", "1h30m").
static bool isttl(const char* line, size_t from, size_t to) {
  if (from == to || !isdigit(static_cast<unsigned char>(line[from]))) return false;
  for (size_t i = from; i < to; ++i)
    if (!isdigit(static_cast<unsigned char>(line[i])) && strchr("wdhms", lowerbyte(line[i])) == nullptr)
      return false;
  return true;
}

// Where a line's type field ends when it is SOA, with the class IN or no
// class: the owner (a field at the first column) may come first, then a
// TTL and the class in either order, each at most once, or neither of
// them. -1 for any other line: another type, another class ("CH", "HS"),
// or a directive ("$TTL").
static long soatypeend(const char* line, size_t len) {
  if (len > 0 && line[0] == '$') return -1;
  size_t pos = 0;
  // The owner is whatever stands at the first column.
  while (pos < len && !isfieldend(line[pos])) ++pos;
  bool ttl = false;
  bool inclass = false;
  for (;;) {
    while (pos < len && isfieldend(line[pos])) ++pos;
    const size_t from = pos;
    while (pos < len && !isfieldend(line[pos])) ++pos;
    if (from == pos) return -1;
    if (isword(line, from, pos, "soa")) return static_cast<long>(pos);
    if (!ttl && isttl(line, from, pos)) {
      ttl = true;
    } else if (!inclass && isword(line, from, pos, "in")) {
      inclass = true;
    } else {
      return -1;
    }
  }
}

// Whether line[0, len) holds a quote, a backslash or a ";", which open
// what goes on into the next piece of a long line.
static bool hasopener(const char* line, size_t len) {
  return memchr(line, '"', len) != nullptr || memchr(line, '\\', len) != nullptr ||
         memchr(line, ';', len) != nullptr;
}

// Where the text of a line stands at the end of one of its pieces; a line
// break ends every state.
struct scanstate {
  bool instring = false;   // inside a quoted string
  bool incomment = false;  // after a ";" outside quoted strings
  bool escaped = false;    // after a backslash
};

// Stands for a byte that is data but neither part of a word to look for
// nor a break between fields.
constexpr char HIDDEN = '"';

// Masks line[0, len) in place, going on from *st: comments become blanks,
// quoted strings and escaped bytes become HIDDEN. What is left is the zone
// data outside strings, with its fields and line break where they were.
static void maskline(char* line, size_t len, scanstate* st) {
  for (size_t i = 0; i < len; ++i) {
    char& c = line[i];
    if (c == '\n') {
      *st = scanstate{};
    } else if (st->incomment) {
      c = ' ';
    } else if (st->escaped) {
      st->escaped = false;
      c = HIDDEN;
    } else if (c == '\\') {
      st->escaped = true;
      c = HIDDEN;
    } else if (st->instring) {
      st->instring = c != '"';
      c = HIDDEN;
    } else if (c == '"') {
      st->instring = true;
      c = HIDDEN;
    } else if (c == ';') {
      st->incomment = true;
      c = ' ';
    }
  }
}

// What soaback says of a line that is no SOA line, and of an SOA line that
// ends before its serial.
constexpr long NOSOA = -1;
constexpr long SOAEMPTY = -2;

// For a masked line, how many bytes the file position, just after the
// line, must move back to stand before the serial: 0 when the serial
// follows on later lines; NOSOA or SOAEMPTY when it is found on none.
static long soaback(const char* line, size_t len) {
  const long type = soatypeend(line, len);
  if (type < 0) return NOSOA;

  size_t last = len;
  while (last > 0 && isspace(static_cast<unsigned char>(line[last - 1]))) --last;
  if (last > 0 && line[last - 1] == '(') return 0;

  // The serial follows the name server and the mailbox on this line, after
  // the "(" when the record's parentheses open there.
  size_t pos = static_cast<size_t>(type);
  for (int field = 0; field < 2; ++field) {
    while (pos < len && isblankbyte(line[pos])) ++pos;
    while (pos < len && !isblankbyte(line[pos])) ++pos;
  }
  size_t paren = pos;
  while (paren < len && isblankbyte(line[paren])) ++paren;
  if (paren < len && line[paren] == '(') pos = paren + 1;
  const size_t distance = len - pos;
  if (distance == 0) return SOAEMPTY;
  return distance == 1 ? 0 : static_cast<long>(distance);
}

// The offset of the first "soa", in any case, in block[0, n); n when
// there is none.
static size_t findsoa(const char* block, size_t n) {
  if (n < 3) return n;
  // An "o" with a byte before and after it, found by memchr: a zone is
  // searched at the speed of memory.
  const char* const end = block + n - 1;
  const char* p = block + 1;
  const char* lower = block;
  const char* upper = block;
  while (p < end) {
    if (lower < p) {
      lower = static_cast<const char*>(memchr(p, 'o', static_cast<size_t>(end - p)));
      if (lower == nullptr) lower = end;
    }
    if (upper < p) {
      upper = static_cast<const char*>(memchr(p, 'O', static_cast<size_t>(end - p)));
      if (upper == nullptr) upper = end;
    }
    const char* o = lower < upper ? lower : upper;
    if (o == end) break;
    if ((o[-1] | 0x20) == 's' && (o[1] | 0x20) == 'a') return static_cast<size_t>(o - 1 - block);
    p = o + 1;
  }
  return n;
}

// Moves fp, standing at the start of a line, over the whole lines that do
// not hold "soa" in any case: to the start of the first line that does,
// or to the end of the file. False when reading or positioning fails.
static bool skiptosoa(FILE* fp) {
  static char block[READSIZE];
  long at = ftell(fp);
  if (at < 0) return false;
  long linestart = at;
  for (;;) {
    const size_t n = fread(block, 1, sizeof block, fp);
    if (ferror(fp)) return false;
    const size_t found = findsoa(block, n);
    const size_t upto = found < n ? found : n;
    const void* nl = memrchr(block, '\n', upto);
    if (nl != nullptr) linestart = at + (static_cast<const char*>(nl) - block) + 1;
    if (found < n) return fseek(fp, linestart, SEEK_SET) == 0;
    if (n < sizeof block) return true;
    // A "soa" across the end of the block is found in the next one.
    at += static_cast<long>(n) - 2;
    if (fseek(fp, at, SEEK_SET) != 0) return false;
  }
}

// The one reading of where serials are, for printing and incrementing
// alike: finds the SOA records, passes over comments and reads each
// serial with the white space after it. Stops after the first record
// unless all is set. Returns 0, SI_EEOF (scan->sawsoa tells an SOA line
// without a serial from none at all), SI_ENOSERIAL, SI_ETOOMANY, or
// SI_EWRITE when positioning fails.
static int scanserials(FILE* fp, soascan_t* scan, bool all) {
  *scan = soascan_t{};
  char line[LINESIZE];
  scanstate st;
  size_t len;
  bool linestart = true;
  for (;;) {
    if (linestart && !skiptosoa(fp)) return SI_EEOF;
    if ((len = readline(fp, line, sizeof line)) == 0) break;
    linestart = line[len - 1] == '\n';
    // Without "soa" a piece is no SOA line, and most lines of a large zone
    // end here: a whole line leaves nothing open for the next one, and a
    // piece of a longer line without quotes, escapes and comments, read
    // where nothing was open, leaves nothing open either.
    if (findsoa(line, len) == len &&
        (line[len - 1] == '\n' ||
         (!st.instring && !st.incomment && !st.escaped && !hasopener(line, len)))) {
      st = scanstate{};
      continue;
    }
    maskline(line, len, &st);
    const long back = soaback(line, len);
    if (back == NOSOA) continue;
    scan->sawsoa = true;
    // An SOA line that is the last line and has no line break is taken
    // for one cut short.
    if (back == SOAEMPTY || feof(fp)) continue;
    if (scan->count == SOA_MAX) return SI_ETOOMANY;
    soaserial_t& soa = scan->soa[scan->count];
    if (back > 0 && fseek(fp, -back, SEEK_CUR) != 0) return SI_EWRITE;
    // Moved back, the stream stands before the line's comment.
    skipcomments(fp, back == 0 && st.incomment);
    const long at = ftell(fp);
    if (at < 0) return SI_EWRITE;
    soa.start = at;
    soa.digits = readdigits(fp, &soa.value);
    if (soa.digits == 0) return SI_ENOSERIAL;
    ++scan->count;
    skipspace(fp);
    soa.endsfile = feof(fp) != 0;
    const long end = ftell(fp);
    if (end < 0) return SI_EWRITE;
    soa.width = end - soa.start;
    // The rest of the line is a line of its own, with nothing left open.
    st = scanstate{};
    linestart = true;
    if (!all) break;
  }
  if (ferror(fp)) return SI_EEOF;
  return scan->count > 0 ? 0 : SI_EEOF;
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
// between the number and what follows it, unless nothing does.
static long neededwidth(const soaserial_t& soa, serial_t serial) {
  const long digits = decimaldigits(serial) + (soa.endsfile ? 0 : 1);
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

// Writes the file of fd anew beside it with serial in every SOA record,
// with the old file's mode, owner and group, and renames it over path
// while path still names the locked file. On failure the old file stays
// and the temporary is removed.
static int writewidened(FILE* fp, int fd, const char* path, const struct stat& st,
                        const soascan_t& scan, serial_t serial) {
  // A symbolic link stays: the file it points to is replaced.
  char target[PATH_MAX];
  char temp[PATH_MAX + sizeof ".serialinc.XXXXXX"];
  if (realpath(path, target) == nullptr) return SI_EWIDEN;
  snprintf(temp, sizeof temp, "%s.serialinc.XXXXXX", target);
  const int tfd = mkostemp(temp, O_CLOEXEC);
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
  if (rc == 0 && rename(temp, target) != 0) rc = SI_EWIDEN;
  if (rc != 0) unlink(temp);
  else if (!syncfolder(target)) rc = SI_EWIDEN;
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

void reportincerror(const char* path, int code, const incinfo_t& info) {
  fprintf(stderr, "Can not increment serial number in %s\n", path);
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
        fprintf(stderr, "serial must be a decimal number from 0 to 4294967295: %s\n", argv[2]);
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
      fprintf(stderr, "couldn't read serial number from file %s\n", path);
      status = SI_EXIT_FAILED;
      continue;
    }
    errno = 0;
    noteoutput(&err, printserial(out, path, serial) != 0);
  }
  return finishoutput(out, prog, err, status);
}
