// serialinc's increment on any file content: the file keeps its length,
// only serial fields (a number and the white space after it) change, each
// into the same new serial padded with blanks, leaving a blank before what
// follows unless that is a ';' comment or a ')'; on every error the file
// stays as it was. Print mode reads the
// same content alongside and finds the first serial -u raises.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "serialinc.h"

namespace {

// One file per process in $TMPDIR (or /tmp), rewritten for every input.
const char* scratch() {
  static char path[4096];
  if (path[0] == '\0') {
    const char* dir = getenv("TMPDIR");
    snprintf(path, sizeof path, "%s/serialinc_fuzz.XXXXXX",
             dir != nullptr && *dir != '\0' ? dir : "/tmp");
    int fd = mkstemp(path);
    if (fd < 0) abort();
    fclose(fdopen(fd, "w"));
  }
  return path;
}

std::vector<unsigned char> contents(const char* path) {
  std::vector<unsigned char> bytes;
  FILE* fp = fopen(path, "rb");
  if (fp == nullptr) abort();
  int c;
  while ((c = getc(fp)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  fclose(fp);
  return bytes;
}

[[noreturn]] void fail(const char* what, int rc) {
  fprintf(stderr, "%s (incserial returned %d)\n", what, rc);
  abort();
}

bool isdigitbyte(unsigned char c) { return c >= '0' && c <= '9'; }
bool isspacebyte(unsigned char c) { return c < 0x80 && isspace(c); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the day, so date serials meet both an older and a
  // newer today.
  if (size == 0) return 0;
  const time_t now = 1136070000 + static_cast<time_t>(data[0]) * 30 * 86400;
  const char* path = scratch();
  FILE* fp = fopen(path, "wb");
  if (fp == nullptr || fwrite(data + 1, 1, size - 1, fp) != size - 1 || fclose(fp) != 0)
    abort();
  const std::vector<unsigned char> before(data + 1, data + size);

  serial_t printed = 0;
  const int printrc = readserial(path, &printed);

  const int rc = incserial(path, now, false, nullptr);
  const std::vector<unsigned char> after = contents(path);
  if (after.size() != before.size()) fail("file length changed", rc);
  if (rc != 0) {
    if (rc >= 0 || incerrmsg(rc) == nullptr) fail("unknown code", rc);
    if (after != before) fail("file changed although the increment failed", rc);
    // Every record's serial was found, the first one's among them; a
    // later record without one fails -u where print mode reads the first.
    const bool found = rc != SI_EEOF && rc != SI_ENOSERIAL;
    if (found && printrc != 0) fail("print mode found no serial where -u did", rc);
    return 0;
  }

  // Each run of changed bytes lies in one serial field (the number and the
  // white space after it, after white space or a "("), which now holds the
  // one new serial padded with blanks.
  std::vector<serial_t> olds;
  serial_t written = 0;
  size_t pos = 0;
  while (pos < before.size()) {
    if (before[pos] == after[pos]) {
      pos++;
      continue;
    }
    size_t start = pos;
    while (start > 0 && isdigitbyte(before[start - 1])) start--;
    if (start == 0 || !(isspacebyte(before[start - 1]) || before[start - 1] == '('))
      fail("field does not follow white space or a parenthesis", rc);
    size_t digits_end = start;
    serial_t old = 0;
    while (digits_end < before.size() && isdigitbyte(before[digits_end]))
      old = old * 10 + (before[digits_end++] - '0');
    if (digits_end == start) fail("changed bytes are no serial", rc);
    size_t end = digits_end;
    while (end < before.size() && isspacebyte(before[end])) end++;
    if (end - start < 10) fail("a field narrower than 10 characters was written", rc);

    size_t k = start;
    serial_t value = 0;
    while (k < end && isdigitbyte(after[k])) value = value * 10 + (after[k++] - '0');
    if (!olds.empty() && value != written) fail("two SOA records got different serials", rc);
    written = value;
    if (k == end && end < before.size() && before[end] != ';' && before[end] != ')')
      fail("the new serial runs into what follows", rc);
    for (; k < end; k++)
      if (after[k] != ' ') fail("field not padded with blanks", rc);
    olds.push_back(old);
    pos = end;
  }
  if (olds.empty()) fail("success without a change", rc);
  serial_t largest = 0;
  for (serial_t old : olds) largest = old > largest ? old : largest;
  if (written != newserial(largest, now) || written > SERIAL_MAX) fail("wrong new serial", rc);
  if (printrc != 0 || printed != olds.front()) fail("print mode read another serial", rc);
  return 0;
}
