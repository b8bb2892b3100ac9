// serialinc: prints the SOA serial numbers of zone files with their reading,
// or increments them in place.
#pragma once

#include <cstdio>
#include <ctime>

// Assertions name the function, the source file, the line and the
// condition, and stay on in every build type.
#define SI_ASSERT(cond) \
  ((cond) ? (void)0 : si_assert_fail(#cond, __FILE__, __LINE__, __func__))
// Reports a failed SI_ASSERT on standard error and aborts.
[[noreturn]] void si_assert_fail(const char* cond, const char* file, int line,
                                 const char* func);

// A serial as read from a zone file; printed and scanned as "%lu".
using serial_t = unsigned long;
static_assert(sizeof(serial_t) >= 8, "serials are 64-bit numbers");

// The largest serial an SOA record can carry (RFC 1035: 32 bits).
constexpr serial_t SERIAL_MAX = 4294967295UL;

// Where the styles begin: below TIME_FIRST a counter, from DATE_FIRST on a
// date YYYYMMDDnn, a Unix time stamp between.
constexpr serial_t SERIAL_TIME_FIRST = 1136070000UL;
constexpr serial_t SERIAL_DATE_FIRST = 2006010101UL;

// Exit statuses.
enum : int {
  SI_EXIT_OK = 0,
  SI_EXIT_USAGE = 1,   // the command line was wrong
  SI_EXIT_FAILED = 2,  // some file could not be handled, or output was lost
};

// The most SOA records a zone file may hold; every one counts, as an AXFR
// dump holds the same one first and last.
constexpr int SOA_MAX = 16;

// Codes of incserial; incerrmsg gives their messages.
enum : int {
  SI_ENOOPEN = -1,   // the file could not be opened for updating
  SI_EEOF = -2,      // the end came before an SOA record
  SI_ENOSERIAL = -3, // no number where the serial belongs
  SI_ENOSPACE = -4,  // the field is too narrow for the new serial
  SI_ECLOSE = -5,    // closing the file failed
  SI_ETOOBIG = -6,   // the new serial would not fit an SOA record
  SI_EWRITE = -7,    // positioning in or writing to the file failed
  SI_EREPLACED = -8, // the file was replaced each time its lock was taken
  SI_ETOOMANY = -9,  // more than SOA_MAX SOA records
  SI_EWIDEN = -10,   // the widened copy could not be written or renamed
  SI_ENOSYNC = -11,  // the widened copy is in place, its folder not synced
};
// The message of one of the codes above. Must not be given any other code.
const char* incerrmsg(int code);

// 'i' counter, 's' Unix time stamp, 'd' date with version.
char serialstyle(serial_t serial);

// The serial that follows old at the time now. Saturates instead of
// wrapping; callers check the result against SERIAL_MAX.
serial_t newserial(serial_t old, time_t now);

// Reads a decimal serial made of digits only (no sign, no blanks, at most
// what serial_t holds) from the start of str; returns the number of
// characters consumed, 0 when there is none.
int serialfromstr(const char* str, serial_t* pserial);

// Writes one line to out: name (when not null or empty), serial and its
// reading. Returns 0, or -1 when the stream failed.
int printserial(FILE* out, const char* name, serial_t serial);

// Print mode: the serial of the file's first SOA record, read where
// incserial would rewrite it, under a shared lock (where the file system
// has locks). Returns 0, or -1 when the file cannot be read or holds no
// serial there.
int readserial(const char* path, serial_t* pserial);

// What a failed increment saw, for its message.
struct incinfo_t {
  bool sawsoa = false;     // SI_EEOF: an SOA line came, but no serial after it
  long width = 0;          // SI_ENOSPACE: the first field too narrow, its width
  long needed = 0;         // SI_ENOSPACE: the width the new serial needs there
  bool widenable = false;  // SI_ENOSPACE: the new serial fits an SOA record
};

// Increment mode: gives every SOA record of the file at path the same new
// serial, in place, under an exclusive lock on the file the path names
// while it is held, and syncs it to the disk. With widen, a file whose
// fields lack room is written anew beside it with the serials widened and
// renamed over it. Returns 0 or one of the negative codes above, and fills
// info (when not null) for the message; SI_ENOOPEN also for a path that is
// not a regular file, which is not read from. Must not be given a null
// path.
int incserial(const char* path, time_t now, bool widen, incinfo_t* info);
// The same in place on a stream opened for updating, which it closes in
// any case; the stream must allow positioning. It is synced when it has a
// descriptor. Must not be given a null fp; info may be null.
int incserialfp(FILE* fp, time_t now, incinfo_t* info);

// Writes the two lines of a failed increment of path, with code and what
// info says, to standard error. Must not be given code 0.
void reportincerror(const char* path, int code, const incinfo_t& info);

// Sets the status flags of fd to flags, which F_GETFL returned for it,
// without O_NONBLOCK. Returns 0, or -1 when flags is -1 (F_GETFL failed)
// or F_SETFL fails; fd is then left as it was.
int dropnonblock(int fd, int flags);

// The clock the command reads; tests hand in their own.
using si_clock = time_t (*)();

// The whole command: options, every file, and the final check of out.
// Messages go to standard error; returns the exit status.
int serialinc_main(int argc, char* const argv[], FILE* out, si_clock clock);

// Writes "<prog>: error on writing standard output: <reason>" to standard
// error (used also by main for the last close of standard output).
void reportoutputerror(const char* prog, int err);
