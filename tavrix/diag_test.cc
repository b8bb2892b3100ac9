/*
 * Tests the diag functions by capturing standard error or output through gtest's capture helpers.
 * Runs that end in errexit are wrapped in exit_status_of, which returns the status they ended
 * with. progname, settings, the input named by diag_setinput and the signal actions are
 * process-wide. Each test sets them for itself and puts them back at its end, so later tests start
 * clean.
 */
#include "diag.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "exitseam.h"
#include "fields.h"
#include "settings.h"

namespace {

TEST(Errexit, NamesTheProgramAndEndsWithStatus127) {
  progname = "tavrix";
  testing::internal::CaptureStderr();
  int status = exit_status_of([] { errexit("bad %s line %d\n", "x", 3); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tavrix: bad x line 3\n");
  EXPECT_EQ(status, 127);
  progname = nullptr;
  // With a null progname the same message comes out without a prefix.
  testing::internal::CaptureStderr();
  status = exit_status_of([] { errexit("no name\n"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "no name\n");
  EXPECT_EQ(status, 127);
}

TEST(Verbmsg, WritesOnlyAtTheLevelAndCutsLongText) {
  settings_reset();
  std::string long_text(600, 'x');
  testing::internal::CaptureStdout();
  verbmsg(1, "%s", "hidden");
  settings.verbose = 1;
  verbmsg(1, "%s\n", "shown");
  verbmsg(2, "%s", "hidden too");
  // The 600 bytes are cut to the 511 that fit verbmsg's buffer.
  verbmsg(1, "%s", long_text.c_str());
  // Standard output is buffered; without the flush the capture could miss the text.
  logflush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n" + std::string(511, 'x'));
  settings_reset();
}

TEST(Safetext, ShowsEveryByteOutsidePrintableAsciiEscaped) {
  struct row {
    std::string text;
    size_t max;
    std::string shown;
  } rows[] = {
      {"plain text", 10, "plain text"},
      {"cut after ten bytes", 10, "cut after "},
      {"tab\there", 10, "tab\\there"},
      {std::string("nul\0x", 5), 10, "nul"},  // a text ends at its NUL
      {"\x1b[2J", 10, "\\x1b[2J"},
      {"\xe9t\xe9", 10, "\\xe9t\\xe9"},
      {"\x7f", 10, "\\x7f"},
      {"back\\slash", 10, "back\\x5cslash"},
      {"say \"hi\"", 10, "say \\x22hi\\x22"},
      {"\n\r", 10, "\\x0a\\x0d"},
      {"", 10, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.shown);
    char out[safetext_size(10)];
    EXPECT_EQ(std::string(safetext(out, sizeof out, r.text.c_str(), r.max)), r.shown);
  }
  // A buffer too small for the escapes keeps whole escapes only.
  char small[6];
  EXPECT_STREQ(safetext(small, sizeof small, "a\x01\x02", 10), "a\\x01");
}

TEST(LineMessages, NameTheFileAndLineOfTheInputAndQuoteTheParserPlaceSafely) {
  progname = "tavrix";
  diag_setinput("hosts.lan", 7);
  testing::internal::CaptureStderr();
  // Ten bytes of place are "\t", "\x01", "www", a space, "::1" and a space. Escaped, they are
  // followed by " ...", hence the two spaces in the expected text.
  warnnear("parsehostline()", "no hostid found", "\t\x01www ::1 :1: [lan]");
  linewarn("line too long; skipping\n");
  badline_note("hostline");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "parsehostline(): no hostid found near \"\\t\\x01www ::1  ...\"\n"
            "hosts.lan line 7: line too long; skipping\n"
            "tavrix: error parsing hostline in hosts.lan line 7\n");
  // Outside an input a warning has no place to name.
  diag_setinput(nullptr, 0);
  testing::internal::CaptureStderr();
  linewarn("Maximum no of files (%d) reached !\n", 128);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Maximum no of files (128) reached !\n");
  progname = nullptr;
}

TEST(Assertions, NameFunctionFileLineAndCondition) {
  // EXPECT_DEATH runs the call in a child process. skipdelim, given a null line, must report
  // through tx_assert_fail and abort.
  EXPECT_DEATH(skipdelim(nullptr, 0), "fields\\.cc:[0-9]+: skipdelim: Assertion `line != NULL' failed");
}

// A process that runs the programs' code inside itself (a fuzzer) keeps
// the handlers of the signals it leaves to itself, even while a run catches
// the others; the programs themselves catch every fatal signal.
void host_alarm(int) {}
void run_handler(int) {}

// The SIGALRM and SIGTERM actions are saved here and restored at the end. SIGTERM is expected to
// get run_handler, which holds only if this process does not ignore SIGTERM, since ignored signals
// are skipped.
TEST(FatalSignals, TheHostKeepsTheSignalsLeftToIt) {
  struct sigaction host = {};
  host.sa_handler = host_alarm;
  struct sigaction before_alrm, before_term;
  ASSERT_EQ(sigaction(SIGALRM, &host, &before_alrm), 0);
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &before_term), 0);

  struct row {
    const char* name;
    bool leave_alarm;
    void (*alarm_during_run)(int);
  };
  // When SIGALRM is not left to the host it takes run_handler during the run; when it is left,
  // host_alarm stays. After release, both cases are back to host_alarm.
  for (const row& r : {row{"program", false, run_handler}, row{"host", true, host_alarm}}) {
    SCOPED_TRACE(r.name);
    sigset_t left;
    sigemptyset(&left);
    if (r.leave_alarm) sigaddset(&left, SIGALRM);
    tx_leave_signals_to_host(&left);
    sigset_t fatal = tx_fatal_set();
    EXPECT_EQ(sigismember(&fatal, SIGALRM), r.leave_alarm ? 0 : 1);

    tx_caught_signals caught{};
    tx_catch_fatal_signals(&caught, run_handler);
    struct sigaction now;
    sigaction(SIGALRM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, r.alarm_during_run);
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, run_handler);
    tx_release_fatal_signals(&caught);
    sigaction(SIGALRM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, host_alarm);
  }
  // An empty set makes tx_fatal_set cover every fatal signal again for later tests.
  sigset_t none;
  sigemptyset(&none);
  tx_leave_signals_to_host(&none);
  sigaction(SIGALRM, &before_alrm, nullptr);
  sigaction(SIGTERM, &before_term, nullptr);
}

}  // namespace
