/*
 * Scans fields in input lines, reads and writes TTLs in the text form BIND uses, and edits strings
 * in place. ttlfromstr walks the text number by number, checking each unit letter against the
 * units still allowed. ttl_faulttext turns its refusal codes into messages, and ttltostr writes a
 * TTL back in the largest whole unit. None of the helpers keeps state between calls.
 */
#include "fields.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "charclass.h"
#include "diag.h"

const char* skipdelim(const char* line, int delim) {
  TX_ASSERT(line != NULL);
  while (is_space((unsigned char)*line) || (delim != 0 && *line == (char)delim)) line++;
  return line;
}

int isdelim(int c, int delim) {
  if (c == 0) return 0;
  return is_space((unsigned char)c) || (delim != 0 && c == delim);
}

int wordcmp(const char* name, const char* str, const char* separators) {
  int i = 0;
  while (name[i] != '\0' && name[i] == str[i]) i++;
  // k starts at i, so the matched prefix counts as well: name "int" against "internal" matches 3
  // characters, then k runs on to 8.
  if (name[i] == '\0' && (str[i] == '\0' || strchr(separators, str[i]) != nullptr)) return 0;
  int k = i;
  while (str[k] != '\0' && strchr(separators, str[k]) == nullptr) k++;
  return k;
}

int ttlfromstr(const char* str, uint64_t* pttl) {
  TX_ASSERT(str != NULL);
  TX_ASSERT(pttl != NULL);
  *pttl = 0;
  static const struct {
    char letter;
    uint64_t factor;
  } units[] = {{'w', 604800}, {'d', 86400}, {'h', 3600}, {'m', 60}, {'s', 1}};
  const char* p = str;
  // Units must come largest first and once each: after 'h' (index 2), next is 3, so only m and s
  // are still found, and "30m1h" fails.
  size_t next = 0;  // the first unit still allowed
  uint64_t total = 0;
  bool range = false;
  do {
    if (!is_digit((unsigned char)*p)) return TTL_BAD;
    uint64_t value = 0;
    for (; is_digit((unsigned char)*p); p++) {
      value = value * 10 + uint64_t(*p - '0');
      // Holding the value at MAXTTL+1 keeps a long run of digits from overflowing while the rest
      // is still read.
      if (value > MAXTTL) {
        range = true;
        value = MAXTTL + 1;
      }
    }
    size_t u = next;
    while (u < std::size(units) && units[u].letter != *p) u++;
    if (u == std::size(units)) {
      // A number alone is seconds; after a unit every number needs one.
      if (next == 0 && !is_alpha((unsigned char)*p)) {
        total = value;
        break;
      }
      return TTL_BAD;
    }
    p++;
    next = u + 1;
    total += value * units[u].factor;
    if (total > MAXTTL) {
      range = true;
      total = MAXTTL + 1;
    }
  } while (is_digit((unsigned char)*p));
  // An out-of-range value is reported before a zero one.
  if (range) return TTL_RANGE;
  if (total == 0) return TTL_ZERO;
  *pttl = total;
  return int(p - str);
}

const char* ttl_faulttext(int code) {
  static_assert(MAXTTL == 2147483647, "the text below names MAXTTL");
  switch (code) {
    case TTL_ZERO: return "a ttl of 0 is refused (0 stands for no ttl)";
    case TTL_RANGE: return "ttl out of range (at most 2147483647 seconds)";
    default: return "illegal ttl (a number of seconds, or numbers with the units w d h m s, "
                    "each once, largest first: 1h30m)";
  }
}

char* ttltostr(char* buf, size_t size, uint64_t ttl) {
  static const struct {
    uint64_t factor;
    const char* letter;
  } units[] = {{604800, "w"}, {86400, "d"}, {3600, "h"}, {60, "m"}};
  uint64_t number = ttl;
  const char* letter = "";
  for (const auto& u : units) {
    // The first unit that divides ttl wins: 7200 fails w and d and gives "<2h>"; 90 fits none and
    // stays seconds; 0 divides every unit and gives "<0w>".
    if (ttl % u.factor == 0) {
      number = ttl / u.factor;
      letter = u.letter;
      break;
    }
  }
  // snprintf cuts at size, so a short buffer can lose the closing '>'.
  snprintf(buf, size, "<%lu%s>", (unsigned long)number, letter);
  return buf;
}

char* str_chop(char* str, int c) {
  TX_ASSERT(str != NULL);
  size_t n = strlen(str);
  while (n > 0 && str[n - 1] == (char)c) str[--n] = '\0';
  return str;
}

char* str_delspace(char* str) {
  if (str == nullptr) return nullptr;
  char* out = str;
  for (const char* in = str; *in; in++)
    if (!is_space((unsigned char)*in)) *out++ = *in;
  *out = '\0';
  return str;
}

int str_inlist(const char* str, const char* const* list, int count) {
  if (list == nullptr || count <= 0) return 1;
  if (str == nullptr || *str == '\0') return 0;
  for (int i = count - 1; i >= 0; i--)
    if (list[i] != nullptr && strcmp(str, list[i]) == 0) return 1;
  return 0;
}
