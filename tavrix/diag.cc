/*
 * Handles process exit and diagnostics. Every exit goes through tx_exit, which runs the installed
 * cleanup once, then the hook or exit. Fatal-signal handling builds a set from named and realtime
 * signals, less those left to the host. It installs one handler on each signal not ignored,
 * keeping the old actions so release can put them back. Messages go to standard error, prefixed
 * with progname where one is set; errmsg and linewarn fall silent under errmsg_quiet. safetext
 * escapes any text before it is quoted, and diag_input names the file and line. logmsg and verbmsg
 * write to standard output.
 */
#include "diag.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "settings.h"

// Null: tx_exit calls exit directly.
static tx_exit_hook exit_hook = nullptr;
static void (*exit_cleanup)() = nullptr;

// Standard output is flushed first so that its pending text comes out before the report. Without a
// progname the message still names "tavrix".
void tx_assert_fail(const char* cond, const char* file, int line, const char* func) {
  fflush(stdout);
  fprintf(stderr, "%s: %s:%d: %s: Assertion `%s' failed.\n",
          progname ? progname : "tavrix", file, line, func, cond);
  abort();
}

void tx_set_exit_hook(tx_exit_hook hook) { exit_hook = hook; }

// Returning the cleanup it replaces lets a caller install its own for a while and then put the old
// one back.
tx_exit_cleanup tx_set_exit_cleanup(tx_exit_cleanup cleanup) {
  tx_exit_cleanup before = exit_cleanup;
  exit_cleanup = cleanup;
  return before;
}

void tx_exit(int status) {
  // Taken before it runs, so that a cleanup that fails cannot come back here.
  if (void (*cleanup)() = exit_cleanup) {
    exit_cleanup = nullptr;
    cleanup();
  }
  if (exit_hook) {
    exit_hook(status);
    abort();  // a hook must not return
  }
  exit(status);
}

// Set by tx_leave_signals_to_host; tx_fatal_set takes these out of every set it builds.
static sigset_t host_signals;

void tx_leave_signals_to_host(const sigset_t* set) { host_signals = *set; }

// The realtime range SIGRTMIN to SIGRTMAX joins the named signals. Each check against 1 skips the
// -1 that sigismember returns on error.
sigset_t tx_fatal_set() {
  static const int named[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGABRT, SIGPIPE,   SIGALRM,
                              SIGTERM, SIGUSR1, SIGUSR2, SIGPOLL, SIGPROF,   SIGVTALRM,
                              SIGXCPU, SIGXFSZ, SIGPWR,  SIGSTKFLT};
  sigset_t set;
  sigemptyset(&set);
  for (int sig : named) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) sigaddset(&set, sig);
  for (int sig = 1; sig < NSIG; sig++)
    if (sigismember(&host_signals, sig) == 1) sigdelset(&set, sig);
  return set;
}

void tx_catch_fatal_signals(tx_caught_signals* caught, void (*handler)(int)) {
  // A second call would overwrite saved with this handler's own action, and release would then
  // restore the handler instead of the original.
  if (caught->installed) return;
  struct sigaction sa = {};
  sa.sa_handler = handler;
  // SA_RESETHAND puts back the default action on delivery, so the handler runs once. The whole
  // fatal set is blocked while it runs.
  sa.sa_flags = SA_RESETHAND;
  sa.sa_mask = tx_fatal_set();
  sigemptyset(&caught->caught);
  for (int sig = 1; sig < NSIG; sig++) {
    if (sigismember(&sa.sa_mask, sig) != 1) continue;
    // A signal the caller ignores (nohup) stays ignored; one the system
    // keeps for itself (valgrind takes some) is left alone.
    if (sigaction(sig, nullptr, &caught->saved[sig]) != 0) continue;
    if (caught->saved[sig].sa_handler == SIG_IGN) continue;
    if (sigaction(sig, &sa, nullptr) == 0) sigaddset(&caught->caught, sig);
  }
  caught->installed = true;
}

// Restores only the signals that install actually took over. Clearing installed allows a later
// catch.
void tx_release_fatal_signals(tx_caught_signals* caught) {
  if (!caught->installed) return;
  for (int sig = 1; sig < NSIG; sig++)
    if (sigismember(&caught->caught, sig) == 1) sigaction(sig, &caught->saved[sig], nullptr);
  caught->installed = false;
}

// The prefix is left out when progname is null.
static void vfatalmsg(const char* fmt, va_list ap) {
  if (progname) fprintf(stderr, "%s: ", progname);
  vfprintf(stderr, fmt, ap);
}

void fatalmsg(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfatalmsg(fmt, ap);
  va_end(ap);
}

void errexit(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfatalmsg(fmt, ap);
  va_end(ap);
  tx_exit(TX_EXIT_FATAL);
}

// Warnings of a second reading of the same inputs said nothing new.
static bool errmsg_off = false;

void errmsg_quiet(bool on) { errmsg_off = on; }

bool errmsg_isquiet() { return errmsg_off; }

// Unlike fatalmsg, no progname prefix.
void errmsg(const char* fmt, ...) {
  if (errmsg_off) return;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
}

// Each byte becomes up to four output bytes. An escape is written only if it fits whole with room
// for the terminator. With size 6 and "a\x01\x02": 'a' brings n to 1, \x01 fits (1+4 < 6) and
// brings n to 5, \x02 would need 9, so the text stops at "a\x01". Because n stays below size,
// out[n] is in bounds.
const char* safetext(char* out, size_t size, const char* text, size_t max) {
  TX_ASSERT(out != NULL && size > 0 && text != NULL);
  static const char hex[] = "0123456789abcdef";
  size_t n = 0;
  for (size_t i = 0; i < max && text[i] != '\0'; i++) {
    unsigned char c = (unsigned char)text[i];
    char rep[4];
    size_t len = 0;
    if (c == '\t') {
      rep[len++] = '\\';
      rep[len++] = 't';
    } else if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
      rep[len++] = '\\';
      rep[len++] = 'x';
      rep[len++] = hex[c >> 4];
      rep[len++] = hex[c & 0xf];
    } else {
      rep[len++] = (char)c;
    }
    if (n + len >= size) break;
    memcpy(out + n, rep, len);
    n += len;
  }
  out[n] = '\0';
  return out;
}

diag_input_t diag_input = {nullptr, 0};

void warnnear(const char* who, const char* what, const char* place) {
  TX_ASSERT(who != NULL && what != NULL && place != NULL);
  // Ten bytes, each up to four once escaped, plus the terminator.
  char quote[safetext_size(10)];
  errmsg("%s: %s near \"%s ...\"\n", who, what, safetext(quote, sizeof quote, place, 10));
}

const char* shownname(shownname_t& out, const char* name) {
  return safetext(out, sizeof out, name, PATH_MAX);
}

// The current input's name as messages show it.
static const char* shown_input() {
  static shownname_t shown;
  return shownname(shown, diag_input.file != nullptr ? diag_input.file : "stdin");
}

void linewarn(const char* fmt, ...) {
  if (errmsg_off) return;
  if (diag_input.file != nullptr) fprintf(stderr, "%s line %d: ", shown_input(), diag_input.line);
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
}

// Goes through fatalmsg, so it prints even while errmsg_quiet is on. It shows "stdin" when no file
// is set.
void badline_note(const char* kind) {
  fatalmsg("error parsing %s in %s line %d\n", kind, shown_input(), diag_input.line);
}

void logmsg(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stdout, fmt, ap);
  va_end(ap);
}

void verbmsg(int level, const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  // vsnprintf cuts the text at 511 characters plus the terminator.
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (settings.verbose >= level) logmsg("%s", buf);
}

void logflush() { fflush(stdout); }

void checkwrite(FILE* fp, const char* name) {
  if (ferror(fp)) {
    // errno is read at once, before errexit's own calls can change it. When it is 0, EIO's text is
    // used so that the message still names an error.
    int err = errno;
    errexit("error writing %s: %s\n", name, strerror(err != 0 ? err : EIO));
  }
}
