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
// of the first operand. A value not read whole, and an option the mode asked
// for has no use for, end the run as usage errors.
int parseoptions(int argc, char** argv);

// The readers of option values, each of the whole text; none may be given
// a null text.
// -p and -P: an IPv6 address from bit 0, "/" and a length of 0 to 128
// into prefix; false (prefix unspecified) for anything else.
bool prefixfromarg(ip6_t* prefix, const char* arg);
// -b: a multiple of 4 from 0 to 128 in decimal digits; -1 for anything else.
int bitsfromarg(const char* arg);
// -C and -D: one printable ASCII character that is no letter, digit or
// white space; 0 for the empty text, -1 for anything else.
int charfromarg(const char* arg);
