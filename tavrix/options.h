// The command line: the options, the usage text and the version text.
#pragma once

#include "ip6.h"

// Prints the usage text, with "PROGNAME error: msg" first when msg is
// neither null nor empty, and ends the run: status 0 without a message,
// the usage status with one.
[[noreturn]] void usage(const char* msg);
// usage() with the message formatted from fmt, whole whatever its length;
// when it cannot be formatted or held, "out of memory" instead.
[[noreturn]] void usagef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Reads the options into the settings and the prefix list; returns the index
// of the first operand. A value not read whole, an option the mode asked
// for has no use for, and a -R operand with a "/" that is no prefix, end
// the run as usage errors.
int parseoptions(int argc, char** argv);

// The readers of option values, each of the whole text; none may be given
// a null text.
// What is wrong with a prefix text, if anything.
enum class prefixfault_t { none, form, bitspast };
// -p, -P and the prefix operands of -R: an IPv6 address from bit 0, "/"
// and a length of 0 to 128 into prefix, with no bit set past the length;
// form (prefix unspecified) for any other text, bitspast (prefix read) for
// an address that has bits past its length.
prefixfault_t prefixfromarg(ip6_t* prefix, const char* arg);
// -6: four decimal numbers of 0 to 255 separated by "." into a; false (a
// unspecified) for anything else.
bool ipv4fromarg(int a[4], const char* arg);
// -b: a multiple of 4 from 0 to 128 in decimal digits; -1 for anything else.
int bitsfromarg(const char* arg);
// -C and -D: one printable ASCII character that is no letter, digit or
// white space; 0 for the empty text, -1 for anything else.
int charfromarg(const char* arg);
