// Diagnostics, assertions, and the one seam through which the process ends.
#pragma once

#include <signal.h>

#include <array>
#include <climits>
#include <cstdio>

// Assertions name the function, the source file, the line and the
// condition, and stay on in every build type.
#define TX_ASSERT(cond) \
  ((cond) ? (void)0 : tx_assert_fail(#cond, __FILE__, __LINE__, __func__))
// Reports a failed TX_ASSERT on standard error (after flushing standard
// output) and aborts.
[[noreturn]] void tx_assert_fail(const char* cond, const char* file, int line,
                                 const char* func);

// Exit statuses of tavrix.
enum : int {
  TX_EXIT_OK = 0,
  TX_EXIT_USAGE = 1,    // the command line was wrong
  TX_EXIT_PARTIAL = 2,  // the run went on, but not everything asked for was done
  TX_EXIT_POOL = 3,     // the output file pool reached its limit
  TX_EXIT_CHANGES = 4,  // a dry run found files that the run would change
  TX_EXIT_FATAL = 127,  // errexit
};

// Every way out of the process goes through tx_exit. The programs leave the
// hook unset and exit(); tests and fuzz targets install a hook that unwinds
// back to them (it must not return).
using tx_exit_hook = void (*)(int status);
// Installs hook (null: none, the plain exit) for every later tx_exit.
void tx_set_exit_hook(tx_exit_hook hook);
// Work that must be undone on every way out through tx_exit, whatever the
// status (the output pool removes its temporaries). It runs before the
// hook, and must not end the process itself.
using tx_exit_cleanup = void (*)();
// Installs cleanup (null: none) for every later tx_exit; returns the cleanup
// it replaces.
tx_exit_cleanup tx_set_exit_cleanup(tx_exit_cleanup cleanup);
// Ends the process with status, through the hook when one is installed.
[[noreturn]] void tx_exit(int status);

// The signals whose default action ends the process, but the faults of the
// program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS), which
// the sanitizers report: their handlers undo what a run that did not
// succeed must not leave behind, less those left to the host process.
// Returns the set.
sigset_t tx_fatal_set();
// Leaves the signals of set to the process that runs this code inside
// itself (a fuzzer's alarm for its time-outs, its crash reports): from now
// on tx_fatal_set holds none of them. The programs never call it; an empty
// set goes back to catching every fatal signal. set must not be null.
void tx_leave_signals_to_host(const sigset_t* set);
// The actions that tx_catch_fatal_signals replaced.
struct tx_caught_signals {
  std::array<struct sigaction, NSIG> saved;
  sigset_t caught;
  bool installed;
};
// Makes handler the action of each fatal signal that the process does not
// ignore, for one delivery (the handler ends by raising its signal again),
// with all of them blocked while it runs; keeps the actions it replaces in
// *caught. Does nothing when *caught holds actions already.
void tx_catch_fatal_signals(tx_caught_signals* caught, void (*handler)(int));
void tx_release_fatal_signals(tx_caught_signals* caught);

// A fatal user error: "PROGNAME: " and the message on standard error, then
// the run ends with TX_EXIT_FATAL.
[[noreturn]] void errexit(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The message of errexit alone: "PROGNAME: " and the message on standard
// error; the caller ends the run later.
void fatalmsg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A warning on standard error; the run goes on.
void errmsg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// While on, errmsg and linewarn write nothing (a second reading of inputs
// whose warnings the first one gave); errexit still does.
void errmsg_quiet(bool on);
// Whether errmsg_quiet is on: for warnings written other than by errmsg.
bool errmsg_isquiet();

// Writes at most max bytes of text into out (size bytes) so that no raw
// control byte reaches a terminal and the quote around it stays whole: a
// byte that is not printable ASCII, a '"' and a '\' as \xNN, a tab as \t;
// cut where out is full. Returns out. Must not be given a null out, a size
// of 0 or a null text.
const char* safetext(char* out, size_t size, const char* text, size_t max);
// The bytes safetext needs for a text of max bytes, with the terminator.
constexpr size_t safetext_size(size_t max) { return 4 * max + 1; }
// A file name as messages show it, through safetext: a name may hold any
// byte. The buffer a message names a file with.
using shownname_t = char[safetext_size(PATH_MAX)];
// Writes name into out and returns it. Must not be given a null name.
const char* shownname(shownname_t& out, const char* name);

// The messages about input lines. The reader names the line it is on; a
// bad line is reported by the parser's warning, which quotes the place,
// and then by badline's summary, which names the file and the line.
// The input and line that messages about lines name; file null: none.
struct diag_input_t {
  const char* file;
  int line;
};
extern diag_input_t diag_input;
// Names the input (file null: none) and the line of later messages; the
// file text must live until the next call. Inline: the reader calls it for
// every line.
inline void diag_setinput(const char* file, int line) { diag_input = {file, line}; }
// A parser's warning about a place in a line: "WHO: WHAT near "TEXT ..."",
// with at most ten bytes of place shown through safetext. Must not be given
// a null who, what or place.
void warnnear(const char* who, const char* what, const char* place);
// A warning about the line being read: "FILE line N: " before the message
// (nothing before it outside an input).
void linewarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The summary of a bad line of the input being read: "PROGNAME: error
// parsing KIND in FILE line N"; the caller ends the run later.
void badline_note(const char* kind);
// A message on standard output.
void logmsg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// logmsg when settings.verbose is at least level; cut at 511 characters.
void verbmsg(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Flushes standard output.
void logflush();

// Checks that a stream has taken everything written to it; otherwise ends
// the run naming the output and the error. Called after each record.
void checkwrite(FILE* fp, const char* name);
