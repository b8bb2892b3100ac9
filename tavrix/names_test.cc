/*
 * Tests names.h against tables of rows, each run under SCOPED_TRACE so that a failure names its
 * row. The tests cover name_check's fault and host-name verdict for host names and domains, the
 * fault texts against the limits they quote, name_fits and name_put around the 254-character
 * limit, and name_checkhost under each check-names mode. The last test writes settings.checknames
 * and the quiet flag, and puts the settings back at its end.
 */
#include "names.h"

#include <gtest/gtest.h>

#include <string>

#include "diag.h"
#include "settings.h"

namespace {

// A name of n characters in labels of 60.
std::string dotted(size_t n) {
  std::string d;
  while (d.size() < n) d += d.size() % 61 == 60 ? '.' : 'd';
  return d;
}

// A fault and the host-name flag are found apart: rows with an empty or long label still expect
// hostname true, and names with "_" or a "-" at a label's edge expect no fault.
TEST(Names, Check) {
  const std::string l63(63, 'a');
  const std::string l64(64, 'a');
  struct Row {
    std::string name;
    bool domain;
    namefault_t fault;
    bool hostname;
  };
  // dotted(253) has no final dot, so name_check counts one more, gets 254 and passes it;
  // dotted(254) gives 255 with or without its dot and is toolong. "a.." is emptylabel, not
  // finaldot, since the empty label between the dots is found first.
  const Row rows[] = {
      {"www", false, namefault_t::none, true},
      {"www.lab", false, namefault_t::none, true},
      {l63 + "." + l63, false, namefault_t::none, true},
      {"", false, namefault_t::emptylabel, true},
      {"a..b", false, namefault_t::emptylabel, true},
      {".a", false, namefault_t::emptylabel, true},
      {"www.", false, namefault_t::finaldot, true},
      {"a..", false, namefault_t::emptylabel, true},
      {l64, false, namefault_t::longlabel, true},
      {"a." + l64 + ".b", false, namefault_t::longlabel, true},
      // A host name's length depends on its domain: name_fits.
      {dotted(300), false, namefault_t::none, true},
      {"_srv", false, namefault_t::none, false},
      {"a_b.c", false, namefault_t::none, false},
      {"-a", false, namefault_t::none, false},
      {"a-", false, namefault_t::none, false},
      {"x.a-.y", false, namefault_t::none, false},
      {"x.-a", false, namefault_t::none, false},
      {"a-b.c-d", false, namefault_t::none, true},
      {"example.com.", true, namefault_t::none, true},
      {"example.com", true, namefault_t::none, true},
      {"", true, namefault_t::emptylabel, true},
      {".", true, namefault_t::emptylabel, true},
      {"example.com..", true, namefault_t::emptylabel, true},
      {".example.com", true, namefault_t::emptylabel, true},
      {l64 + ".com.", true, namefault_t::longlabel, true},
      {"_dmarc.example.com.", true, namefault_t::none, false},
      {dotted(253), true, namefault_t::none, true},
      {dotted(253) + ".", true, namefault_t::none, true},
      {dotted(254), true, namefault_t::toolong, true},
      {dotted(254) + ".", true, namefault_t::toolong, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE((r.domain ? "domain '" : "host '") + r.name + "'");
    namecheck_t c = name_check(r.name.c_str(), r.domain);
    EXPECT_EQ(int(c.fault), int(r.fault));
    EXPECT_EQ(c.hostname, r.hostname);
  }
}

// The expected texts are built from NAME_MAXLABEL and NAME_MAXTEXT while name_faulttext writes the
// numbers as literals, so a changed limit fails here until its text follows.
TEST(Names, FaultTextsNameTheLimits) {
  EXPECT_EQ(std::string(name_faulttext(namefault_t::none)), "");
  EXPECT_EQ(std::string(name_faulttext(namefault_t::longlabel)),
            "has a label of more than " + std::to_string(NAME_MAXLABEL) + " characters");
  EXPECT_EQ(std::string(name_faulttext(namefault_t::toolong)),
            "is longer than " + std::to_string(NAME_MAXTEXT) + " characters with its final dot");
}

TEST(Names, FitsAndPut) {
  struct Row {
    std::string host;
    std::string domain;
    bool fits;
  };
  // name_fits counts host, the dot between and domain against 254: 241 + 1 + 12 fits, 242 + 1 + 12
  // does not; 1 + 1 + 252 fits, 1 + 1 + 253 does not. name_put is checked on every row, even those
  // that do not fit.
  const Row rows[] = {
      {"www", "example.com.", true},
      {dotted(241), "example.com.", true},  // 254 with the dot between
      {dotted(242), "example.com.", false},
      {"a", dotted(251) + ".", true},
      {"a", dotted(252) + ".", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.host.size()) + " + " + std::to_string(r.domain.size()));
    EXPECT_EQ(name_fits(r.host.size(), r.domain.size()), r.fits);
    char buf[600];
    char* end = name_put(buf, r.host.c_str(), r.host.size(), r.domain.c_str(), r.domain.size());
    EXPECT_EQ(std::string(buf, size_t(end - buf)), r.host + "." + r.domain);
  }
}

TEST(Names, CheckNamesFailsWarnsOrIgnoresNamesThatAreNoHostNames) {
  struct Row {
    int mode;
    const char* file;
    const char* name;
    bool refused;
    std::string warning;
  };
  const std::string why =
      "is no host name (\"_\", or \"-\" at the start or end of a label): BIND's check-names "
      "refuses it";
  const std::string pass = " (--check-names=warn lets it pass)";
  const Row rows[] = {
      {CHECKNAMES_FAIL, "hosts", "www", false, ""},
      {CHECKNAMES_FAIL, "hosts", "_srv", true, "hosts line 7: \"_srv\" " + why + pass + "\n"},
      {CHECKNAMES_FAIL, nullptr, "ex_ample.com", true,
       "origin \"ex_ample.com\" " + why + pass + "\n"},
      {CHECKNAMES_WARN, "hosts", "www", false, ""},
      {CHECKNAMES_WARN, "hosts", "_srv", false, "hosts line 7: \"_srv\" " + why + "\n"},
      {CHECKNAMES_WARN, "hosts", "a-.b", false, "hosts line 7: \"a-.b\" " + why + "\n"},
      {CHECKNAMES_WARN, nullptr, "ex_ample.com", false, "origin \"ex_ample.com\" " + why + "\n"},
      {CHECKNAMES_WARN, nullptr, "example.com", false, ""},
      {CHECKNAMES_IGNORE, "hosts", "_srv", false, ""},
      {CHECKNAMES_IGNORE, nullptr, "ex_ample.com", false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.mode) + " " + r.name);
    settings.checknames = r.mode;
    testing::internal::CaptureStderr();
    EXPECT_EQ(name_checkhost(r.file, 7, r.name, name_check(r.name, r.file == nullptr)), r.refused);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warning);
    // A second reading of the same input judges alike and says nothing.
    errmsg_quiet(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(name_checkhost(r.file, 7, r.name, name_check(r.name, r.file == nullptr)), r.refused);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    errmsg_quiet(false);
  }
  // The last row leaves checknames at ignore; settings_reset keeps that from reaching later tests.
  settings_reset();
}

}  // namespace
