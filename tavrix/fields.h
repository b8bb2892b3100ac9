// Field scanning, the TTL text form and string helpers of the readers.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns the first character of line past white space and delim (0:
// none). Must not be given a null line.
const char* skipdelim(const char* line, int delim);
// Whether c is white space or delim (0: none); the NUL never is.
int isdelim(int c, int delim);
// 0 when str begins with the word name followed by its end or one of
// separators; otherwise the length of the word str begins with.
int wordcmp(const char* name, const char* str, const char* separators);
// What ttlfromstr returns for a TTL it refuses.
enum : int {
  TTL_BAD = 0,     // no TTL, or a unit out of order or twice
  TTL_ZERO = -1,   // 0: records hold 0 for "no TTL"
  TTL_RANGE = -2,  // above MAXTTL
};
// Reads a TTL as BIND writes it, a number of seconds or numbers each with
// one of the units w d h m s, each unit once and the largest first (1h30m),
// into *pttl in seconds; returns the characters read (the caller checks
// what follows), or TTL_BAD, TTL_ZERO or TTL_RANGE with *pttl 0. Must not
// be given a null str or pttl.
int ttlfromstr(const char* str, uint64_t* pttl);
// What is wrong with a TTL that ttlfromstr refused with code ("illegal
// ttl").
const char* ttl_faulttext(int code);
// Writes ttl as "<N>" with the largest of the units w d h m that divides
// it (none: seconds) into buf, cut at size; returns buf.
char* ttltostr(char* buf, size_t size, uint64_t ttl);

// Removes every c at the end of str, in place; returns str. Must not be
// given a null str.
char* str_chop(char* str, int c);
// Removes every white space character of str, in place; returns str (null
// for null).
char* str_delspace(char* str);
// 1 when str is one of the count texts of list, or when there is no list
// (null or count at most 0); 0 otherwise and for an empty or null str.
int str_inlist(const char* str, const char* const* list, int count);

// The largest TTL DNS allows (RFC 2181).
constexpr uint64_t MAXTTL = 2147483647;
