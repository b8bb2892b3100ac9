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
  verbmsg(1, "%s", long_text.c_str());
  logflush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n" + std::string(511, 'x'));
  settings_reset();
}

TEST(Assertions, NameFunctionFileLineAndCondition) {
  EXPECT_DEATH(skipdelim(nullptr, 0), "fields\\.cc:[0-9]+: skipdelim: Assertion `line != NULL' failed");
}

// A process that runs the programs' code inside itself (a fuzzer) keeps
// the handlers of the signals it leaves to itself, even while a run catches
// the others; the programs themselves catch every fatal signal.
void host_alarm(int) {}
void run_handler(int) {}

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
  sigset_t none;
  sigemptyset(&none);
  tx_leave_signals_to_host(&none);
  sigaction(SIGALRM, &before_alrm, nullptr);
  sigaction(SIGTERM, &before_term, nullptr);
}

}  // namespace
