/*
 * Tests of gen_dns through gtest. They cover a fatal unknown record type, where the subnet ID's
 * start bit is left, names longer than DNS holds on update and reverse lines, and reverse files
 * that must keep to one reverse zone. Each test captures standard output and error and compares
 * them with exact expected text. Fatal exits run inside exit_status_of, which returns
 * TX_EXIT_FATAL on an exit and -1 when the body returns normally.
 */
#include "generate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "driver.h"
#include "exitseam.h"
#include "filep.h"
#include "scope.h"
#include "settings.h"
#include "spool.h"

namespace {

class Generator : public testing::Test {
 protected:
  // Resetting both before and after a test keeps globals a test sets, such as settings and
  // progname, from reaching the next test.
  void SetUp() override { tavrix_reset(); }
  void TearDown() override { tavrix_reset(); }
};

TEST_F(Generator, AnUnknownRecordTypeIsFatal) {
  host_t host{};
  ip6_t prefix{}, hostid{}, subnetid{};
  ASSERT_GT(ip6fromstr(&prefix, "2001:db8::/48"), 0);
  ASSERT_GT(ip6fromstr(&hostid, "::1"), 0);
  ASSERT_GT(ip6fromstr(&subnetid, ":1:"), 0);
  progname = "tavrix";
  testing::internal::CaptureStderr();
  int status = exit_status_of(
      [&] { gen_dns('x', &prefix, nullptr, &host, &hostid, &subnetid, nullptr); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tavrix: fatal error: illegal gen_dns type 120\n");
  EXPECT_EQ(status, TX_EXIT_FATAL);
}

TEST_F(Generator, TheGeneratorLeavesTheSubnetIdStartingAtThePrefixEnd) {
  host_t host{};
  strcpy(host.name, "www");
  host.isset = 1;
  ip6_t prefix{}, hostid{}, subnetid{};
  ASSERT_GT(ip6fromstr(&prefix, "2001:db8::/56"), 0);
  ASSERT_GT(ip6fromstr(&hostid, "::1"), 0);
  ASSERT_GT(ip6fromstr(&subnetid, ":1234:"), 0);
  // The expected AAAA line below is the one written with squeeze level 2.
  settings.squeeze = 2;
  testing::internal::CaptureStdout();
  EXPECT_EQ(gen_dns('f', &prefix, nullptr, &host, &hostid, &subnetid, nullptr), 1);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "www                  \t\tIN  AAAA\t2001:db8:0:34::1 \n");
  // gen_dns moved the subnet ID's start bit to the prefix's end bit, 56.
  EXPECT_EQ(ip6getsbit(&subnetid), 56u);
}

// The generator joins host and domain itself as well: a name the reader
// would have refused still never reaches the output.
TEST_F(Generator, TheGeneratorRefusesNamesLongerThanDnsHolds) {
  ip6_t prefix{}, hostid{}, subnetid{};
  ASSERT_GT(ip6fromstr(&prefix, "2001:db8::/48"), 0);
  ASSERT_GT(ip6fromstr(&hostid, "::1"), 0);
  ASSERT_GT(ip6fromstr(&subnetid, ":1:"), 0);
  progname = "tavrix";
  struct Row {
    int type;
    size_t hostlen;  // with "example.com." a name of hostlen + 13
    std::string err;
  };
  // "example.com." adds 13 characters, so a 241-character host makes a 254-character name, which
  // is allowed. A 242-character host makes 255, which is refused.
  const std::string h242(242, 'h');
  const Row rows[] = {
      {'d', 241, ""},
      {'r', 241, ""},
      {'d', 242,
       "tavrix: owner name of host " + h242 + " in domain example.com. is longer than 254 "
       "characters\ntavrix: no update was written\n"},
      {'r', 242,
       "tavrix: PTR target of host " + h242 + " in domain example.com. is longer than 254 "
       "characters\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(1, char(r.type)) + " " + std::to_string(r.hostlen));
    host_t host{};
    memset(host.name, 'h', r.hostlen);
    host.isset = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Update lines wait in the spool, and go out when it is written.
    int status = exit_status_of([&] {
      // gen_dns must not get an update type while the spool is closed, so 'd' rows open it first.
      // The row's error then comes from spool_write as well.
      if (r.type == 'd') spool_open();
      gen_dns(r.type, &prefix, nullptr, &host, &hostid, &subnetid, nullptr);
      if (r.type == 'd') spool_write(false);
    });
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
    // -1 means the body returned without exiting, which is expected only for rows with no error.
    EXPECT_EQ(status, r.err.empty() ? -1 : TX_EXIT_FATAL);
    if (r.err.empty()) {
      EXPECT_NE(out.find(std::string(r.hostlen, 'h') + ".example.com. "), std::string::npos);
    }
  }
}

// Reverse records written to files, prefix by prefix: a file takes the
// records of one reverse zone, whichever prefixes they come from, and the
// first record of another zone ends the run naming both prefixes.
TEST_F(Generator, AReverseFileTakesTheRecordsOfOneReverseZoneOnly) {
  struct Call {
    int prefix;  // index into the row's prefixes
    const char* subnet;
  };
  struct Row {
    const char* what;
    std::vector<const char*> prefixes;
    int bits;
    int zonefiles;
    std::vector<Call> calls;
    int refused;  // the call that ends the run; -1: none
  };
  // In the second row, /64 files are per subnet, so the first four calls alternate between two
  // files. The fifth call, prefix 1 with subnet :1:, reaches the zone that prefix 0 with subnet
  // :1: already wrote, so it is refused as call 4.
  const Row rows[] = {
      {"two zones in zkr.0", {"2001:db8::/48", "3fff::/48"}, 48, 0, {{0, ":1:"}, {1, ":1:"}}, 1},
      {"other subnets, other files, until one meets",
       {"2001:db8::/48", "3fff::/48"},
       64,
       0,
       {{0, ":1:"}, {1, ":2:"}, {0, ":1:"}, {1, ":2:"}, {1, ":1:"}},
       4},
      {"a /64 inside the /48 writes into the /48's zone",
       {"2001:db8::/48", "2001:db8:0:5::/64"},
       48,
       0,
       {{0, ":0:"}, {1, ":0:"}, {0, ":7:"}},
       -1},
      {"with -z each zone its file",
       {"2001:db8::/48", "3fff::/48"},
       48,
       1,
       {{0, ":1:"}, {1, ":1:"}, {0, ":2:"}},
       -1},
  };
  // The rows write real reverse files, so the test works inside a fresh temporary folder that it
  // makes the working directory.
  char folder[] = "/tmp/generate_test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  char* before = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(folder), 0);
  progname = "tavrix";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    tavrix_reset();
    progname = "tavrix";
    settings.writemode = 1;
    settings.reverse = 1;
    settings.bits = r.bits;
    settings.zonefiles = r.zonefiles;
    std::vector<ip6_t> prefixes(r.prefixes.size());
    for (size_t i = 0; i < r.prefixes.size(); i++) {
      ASSERT_GT(ip6fromstr(&prefixes[i], r.prefixes[i]), 0);
      // Registering the prefixes lets prfxget(c.prefix) below return them by their index in the
      // row.
      prfxput(&prefixes[i], 0);
    }
    ASSERT_GT(filep_init(nullptr, "w"), 0);
    host_t host{};
    strcpy(host.name, "www");
    host.isset = 1;
    ip6_t hostid{};
    ASSERT_GT(ip6fromstr(&hostid, "::1"), 0);
    int done = 0;
    testing::internal::CaptureStderr();
    int status = exit_status_of([&] {
      for (const Call& c : r.calls) {
        ip6_t subnetid{};
        ip6fromstr(&subnetid, c.subnet);
        gen_dns('r', prfxget(c.prefix)->prefix, nullptr, &host, &hostid, &subnetid, nullptr);
        done++;
      }
    });
    std::string err = testing::internal::GetCapturedStderr();
    // This runs whether or not the row ended fatally, so the next row's filep_init starts from an
    // empty pool.
    filep_reset();
    if (r.refused < 0) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(err, "");
      EXPECT_EQ(done, int(r.calls.size()));
    } else {
      EXPECT_EQ(status, TX_EXIT_FATAL);
      EXPECT_EQ(done, r.refused);
      // Every refused row has two prefixes, so second ^ 1 picks the other one. The message names
      // the prefix that wrote first, then the refused one.
      int second = r.calls[size_t(r.refused)].prefix;
      std::string names = std::string("prefixes ") + r.prefixes[size_t(second ^ 1)] + " and " +
                          r.prefixes[size_t(second)];
      EXPECT_NE(err.find(names + " would both write reverse records into zkr."),
                std::string::npos)
          << err;
    }
  }
  // The original working directory is restored before the temporary folder is removed.
  ASSERT_EQ(chdir(before), 0);
  free(before);
  rmdir(folder);
}

}  // namespace
