/*
 * Runs the program's entry point inside the test process and checks its exit status, the start of
 * its standard error and the global state it leaves behind. The helper builds a C argument vector
 * from strings and reads the status either from the exit path or from tavrix_main's return. The
 * fixture calls tavrix_reset before and after each test, so settings and prefixes from one run
 * never reach the next.
 */
#include "driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag.h"
#include "exitseam.h"
#include "scope.h"
#include "settings.h"

namespace {

// Runs the whole program in this process, as the command line would.
int run(std::vector<std::string> args) {
  // The pointers come from the strings held in args, which lives until the call returns; the null
  // entry ends argv as main's would.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int status = -1;
  int ended = exit_status_of([&] { status = tavrix_main((int)args.size(), argv.data()); });
  // A non-negative value from exit_status_of is taken as the status of a run that ended through
  // the exit path; otherwise tavrix_main's return counts.
  return ended >= 0 ? ended : status;
}

class Program : public testing::Test {
 protected:
  void SetUp() override { tavrix_reset(); }
  void TearDown() override { tavrix_reset(); }
};

TEST_F(Program, ExitPathsAreObservableWithoutEndingTheTest) {
  struct row {
    std::vector<std::string> args;
    int status;
    std::string stderr_begins;
  } rows[] = {
      {{"/usr/bin/tavrix", "-h"}, TX_EXIT_OK, "usage: tavrix -h|-V\n"},
      {{"tavrix", "-V"}, TX_EXIT_OK, "tavrix version v1.3"},
      {{"tavrix", "-x"}, TX_EXIT_USAGE, "tavrix error: tavrix: unknown option \"-x\"\n"},
      {{"tavrix", "-b", "7"}, TX_EXIT_USAGE,
       "tavrix error: illegal reverse mask \"7\": -b takes a multiple of 4 from 0 to 128\n"},
      {{"tavrix", "-t", "5x"}, TX_EXIT_USAGE, "tavrix error: -t \"5x\": illegal ttl"},
      {{"tavrix", "-R"}, TX_EXIT_OK, ""},
  };
  for (const auto& r : rows) {
    // The last argument is enough to tell the rows apart in a failure.
    SCOPED_TRACE(r.args.back());
    testing::internal::CaptureStderr();
    int status = run(r.args);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, r.status);
    // Only the expected prefix is compared, so longer messages pass and an empty prefix accepts
    // any output.
    EXPECT_EQ(err.substr(0, r.stderr_begins.size()), r.stderr_begins);
    // The fixture resets only around the whole test, so each row resets here.
    tavrix_reset();
  }
}

TEST_F(Program, ResetForgetsPrefixesAndSettingsOfAnEarlierRun) {
  testing::internal::CaptureStderr();
  // The run only fills the globals; the asserts after tavrix_reset check the defaults it restores.
  EXPECT_EQ(run({"tavrix", "-d", "-l", "h", "-o", "x", "-D", "-p", "2001:db8::/48", "/dev/null"}),
            TX_EXIT_PARTIAL);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(prfxcount(), 1);
  EXPECT_STREQ(settings.origin, "x.");
  EXPECT_EQ(settings.nlookup, 1);
  tavrix_reset();
  EXPECT_EQ(prfxcount(), 0);
  EXPECT_STREQ(settings.origin, "example.com.");
  EXPECT_EQ(settings.delim, '\0');
  EXPECT_EQ(settings.comment, '#');
  EXPECT_EQ(settings.nlookup, 0);
}

}  // namespace
