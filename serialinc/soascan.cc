#include "soascan.h"

#include <cctype>
#include <climits>
#include <cstring>

// Zone files are read in lines of at most this many bytes, the line break
// and the terminating null included; longer lines come in pieces.
constexpr size_t LINESIZE = 4096;

static int digitvalue(int c) { return c - '0'; }

bool appenddigit(serial_t* pvalue, int digit) {
  const auto d = static_cast<serial_t>(digit);
  if (*pvalue > (ULONG_MAX - d) / 10) return false;
  *pvalue = *pvalue * 10 + d;
  return true;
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
// none, they do not fit, or they run into other text.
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
  // Digits that run into other text (12ab) are no number.
  if (c != EOF && !isspace(c) && c != ';' && c != '(' && c != ')') return 0;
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
  // the "(" when the record's parentheses open there; a "(" ends a field
  // as a blank does (ns. hm.(1 ...).
  size_t pos = static_cast<size_t>(type);
  for (int field = 0; field < 2; ++field) {
    while (pos < len && isblankbyte(line[pos])) ++pos;
    while (pos < len && !isblankbyte(line[pos]) && line[pos] != '(') ++pos;
  }
  size_t paren = pos;
  while (paren < len && isblankbyte(line[paren])) ++paren;
  if (paren < len && line[paren] == '(') pos = paren + 1;
  // Blanks or a comment after the mailbox are nothing: the line ends there.
  if (pos >= last) return SOAEMPTY;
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

int scanserials(FILE* fp, soascan_t* scan, bool all) {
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
    const int next = getc(fp);
    soa.needsblank = next != EOF && next != ';' && next != ')';
    if (next != EOF && ungetc(next, fp) == EOF) return SI_EWRITE;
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

