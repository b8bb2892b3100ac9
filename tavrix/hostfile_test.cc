/*
 * Tests the host file reader at two levels. First, parsehostline is given single lines, and the
 * test checks either the stored fields or the exact warning text on stderr. Second, the Walk
 * fixture writes a whole host file to a temporary path and reads it with parsehostfile, using
 * record as the generator. It then compares the ordered list of type, scope and extra text that
 * the reader passed on. Scopes, prefixes, settings and the bad-line count are global, so tests
 * reset them at their start and end, and table-driven walks reset them again for each row.
 */
#include "hostfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "exitseam.h"
#include "oracles.h"
#include "settings.h"
#include "subnet.h"

namespace {

// The scopes the host lines of the tests below may name.
void put_scopes() {
  // Each scope uses its own name for all three text fields and shares one /48, so host lines may
  // name x, y, z or open without a %%SCOPE section. Names such as w or X stay undefined for the
  // refusal tests.
  ip6_t prefix;
  ip6fromstr(&prefix, "2001:db8::/48");
  for (const char* name : {"x", "y", "z", "open"}) scopeput(name, name, name, &prefix);
}

TEST(Parsehostline, ReadsTheFieldsInOrder) {
  tavrix_reset();
  put_scopes();
  // Hostids are compared as ip6tostr prints them. The MAC 00:11:22:33:44:55 becomes
  // ::0211:22ff:fe33:4455: the first octet is XORed with 0x02, and ff fe goes between the third
  // and fourth octets. A TTL of <1h30m> is 3600 + 1800 = 5400 seconds. Empty list entries such as
  // [,,x,,] are dropped. An empty [] is stored as "", while a line without a list stores "*".
  struct row {
    const char* line;
    int delim;
    int comment;
    const char* name;
    uint64_t ttl;
    const char* hostid;
    const char* subnetid;
    const char* scopes;
  } rows[] = {
      {"www 00:11:22:33:44:55 :1:", 0, '#', "www", 0, "::0211:22ff:fe33:4455", ":0001:", "*"},
      {"  a <1h> ::1 :2: [ x , y ]", 0, '#', "a", 3600, "::0000:0000:0000:0001", ":0002:", "x,y"},
      {"a;;<2m>;::1;:3:;[z]", ';', '#', "a", 120, "::0000:0000:0000:0001", ":0003:", "z"},
      {"b ::2 :4: []", 0, '#', "b", 0, "::0000:0000:0000:0002", ":0004:", ""},
      {"a <1h30m> ::1 :2: [x y\tz,*]", 0, '#', "a", 5400, "::0000:0000:0000:0001", ":0002:",
       "x,y,z,*"},
      {"a <3600> ::1 :2: [,,x,,]", 0, '#', "a", 3600, "::0000:0000:0000:0001", ":0002:", "x"},
      {"c ::3 :5: # comment", 0, '#', "c", 0, "::0000:0000:0000:0003", ":0005:", "*"},
      {"c ::3 :5:# comment", 0, '#', "c", 0, "::0000:0000:0000:0003", ":0005:", "*"},
      {"c ::3 :5: [open]% comment", 0, '%', "c", 0, "::0000:0000:0000:0003", ":0005:", "open"},
      {"c ::3 :5: [open];", ';', '#', "c", 0, "::0000:0000:0000:0003", ":0005:", "open"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    hostline_t hl;
    // An empty stderr shows that the line was accepted without any warning.
    testing::internal::CaptureStderr();
    int ok = parsehostline(&hl, r.line, r.delim, r.comment);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // ASSERT rather than EXPECT, so that a refused line ends the test before the fields of hl are
    // read.
    ASSERT_EQ(ok, 1);
    char buf[64];
    EXPECT_STREQ(hl.host.name, r.name);
    EXPECT_EQ(hl.host.ttl, r.ttl);
    EXPECT_STREQ(ip6tostr(buf, sizeof buf, &hl.hostid), r.hostid);
    EXPECT_STREQ(ip6tostr(buf, sizeof buf, &hl.subnetid), r.subnetid);
    EXPECT_STREQ(hl.scopelist, r.scopes);
  }
  tavrix_reset();
}

TEST(Parsehostline, RefusesWhatCouldBeReadTwoWays) {
  tavrix_reset();
  put_scopes();
  const std::string only_list =
      "parsehostline(): only a scope list or a comment may follow the subnet ID, found near ";
  const std::string only_comment =
      "parsehostline(): only a comment may follow the scope list, found near ";
  const std::string illegal_ttl =
      "parsehostline(): illegal ttl (a number of seconds, or numbers with the units w d h m s, "
      "each once, largest first: 1h30m) near ";
  // The quoted text starts where the fault was found. It shows at most ten characters and then "
  // ...", so "<30m1h> ::1 :1:" is quoted as "<30m1h> ::". With comment 0, a '#' is plain text and
  // is refused. Scope names are matched whole and case-sensitively, so X and openopenopenopen are
  // unknown. A TTL of 2147483648 is one more than the largest allowed value.
  struct row {
    const char* line;
    int comment;
    std::string warning;
  } rows[] = {
      {"d ::4 :6: x", '#', only_list + "\"x ...\"\n"},
      {"d ::4 :6: (x)", '#', only_list + "\"(x) ...\"\n"},
      {"d ::4 :6: x,y", '#', only_list + "\"x,y ...\"\n"},
      {"d ::4 :6: <1h>", '#', only_list + "\"<1h> ...\"\n"},
      {"d ::4 :6: % c", '#', only_list + "\"% c ...\"\n"},
      {"d ::4 :6: # c", 0, only_list + "\"# c ...\"\n"},
      {"d ::4 :6: [x] [y]", '#', only_comment + "\"[y] ...\"\n"},
      {"d ::4 :6: [x] junk", '#', only_comment + "\"junk ...\"\n"},
      {"d ::4 :6: [x]]", '#', only_comment + "\"] ...\"\n"},
      {"c ::3 :5: [open", '#', "parsehostline(): scope list without \"]\" near \"[open ...\"\n"},
      {"c ::3 :5: [x,", '#', "parsehostline(): scope list without \"]\" near \"[x, ...\"\n"},
      {"c ::3 :5: [x;y]", '#', "parsehostline(): illegal scope name found near \"x;y] ...\"\n"},
      {"c ::3 :5: [*x]", '#', "parsehostline(): illegal scope name found near \"*x] ...\"\n"},
      {"c ::3 :5: [1x]", '#', "parsehostline(): illegal scope name found near \"1x] ...\"\n"},
      {"c ::3 :5: [x,w]", '#',
       "parsehostline(): no %%SCOPE line read so far defines the scope \"w\"\n"},
      {"c ::3 :5: [X]", '#',
       "parsehostline(): no %%SCOPE line read so far defines the scope \"X\"\n"},
      {"c ::3 :5: [openopenopenopen]", '#',
       "parsehostline(): no %%SCOPE line read so far defines the scope \"openopenopenopen\"\n"},
      {"a <1h30> ::1 :1:", '#', illegal_ttl + "\"<1h30> ::1 ...\"\n"},
      {"a <30m1h> ::1 :1:", '#', illegal_ttl + "\"<30m1h> :: ...\"\n"},
      {"a <1h ::1 :1:", '#', illegal_ttl + "\"<1h ::1 :1 ...\"\n"},
      {"a <h> ::1 :1:", '#', illegal_ttl + "\"<h> ::1 :1 ...\"\n"},
      {"a <0s> ::1 :1:", '#',
       "parsehostline(): a ttl of 0 is refused (0 stands for no ttl) near \"<0s> ::1 : ...\"\n"},
      {"a <2147483648> ::1 :1:", '#',
       "parsehostline(): ttl out of range (at most 2147483647 seconds) near \"<214748364 ...\"\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    hostline_t hl;
    testing::internal::CaptureStderr();
    // Every row uses delim 0, so fields are separated by whitespace.
    EXPECT_EQ(parsehostline(&hl, r.line, 0, r.comment), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warning);
  }
  tavrix_reset();
}

TEST(Parsehostline, TakesAScopeListOf128CharactersAndNoMore) {
  tavrix_reset();
  put_scopes();
  std::string ones;
  // Sixty-two "x," entries make 124 characters, and "open" brings the joined list to exactly 128,
  // which is MAXSCOPELIST.
  for (int i = 0; i < 62; i++) ones += "x ";
  hostline_t hl;
  std::string line = "a ::1 :1: [" + ones + "open]";  // x,x,...,open: 128
  // Capture covers both calls, so the expected text shows that only the second call warns.
  testing::internal::CaptureStderr();
  EXPECT_EQ(parsehostline(&hl, line.c_str(), 0, '#'), 1);
  EXPECT_EQ(std::string(hl.scopelist).size(), 128u);
  // substr(4) removes two entries, leaving 60 × 2 = 120 characters; "open,open" adds 9, giving
  // 129, one more than fits.
  line = "a ::1 :1: [" + ones.substr(4) + "open open]";  // 129
  EXPECT_EQ(parsehostline(&hl, line.c_str(), 0, '#'), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "parsehostline(): scope list longer than 128 characters\n");
  tavrix_reset();
}

TEST(Parsehostline, QuotesNeverFromBeforeTheLine) {
  tavrix_reset();
  hostline_t hl;
  testing::internal::CaptureStderr();
  // Reading the hostid stops at the second "::", so both the hostid reader and parsehostline warn.
  // Each quote starts at the first character of the line, never before it.
  EXPECT_EQ(parsehostline(&hl, "::1::2 :1:", 0, '#'), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "hostidfromstr(): No hostid found near \"::1::2 :1: ...\"\n"
            "parsehostline(): no hostid found near \"::1::2 :1: ...\"\n");
}

// What the reader asks the generator to do.
struct call {
  int type;
  std::string scope;
  std::string extra;
  // The defaulted comparison lets EXPECT_EQ compare whole vectors of calls.
  bool operator==(const call&) const = default;
};
std::vector<call> calls;

int record(int type, const ip6_t*, const scope_t* scope, const host_t*, const ip6_t*, ip6_t*,
           const char* extra) {
  // A null scope is recorded as "-" and a null extra as "(none)", so that a null extra can be told
  // apart from an empty string.
  calls.push_back({type, scope ? scope->name : "-", extra ? extra : "(none)"});
  return 1;
}

class Walk : public testing::Test {
 protected:
  void SetUp() override {
    tavrix_reset();
    calls.clear();
    // mkstemp creates a file with a unique name. The descriptor is closed because read reopens the
    // file by its path.
    char tmpl[] = "/tmp/hostfile_test.XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = tmpl;
  }
  void TearDown() override {
    unlink(path_.c_str());
    tavrix_reset();
  }
  void prefix(const char* text, int action) {
    ip6_t p;
    ASSERT_GT(ip6fromstr(&p, text), 0);
    // Action 1 makes a delete entry; the update-mode tests show delete entries being turned into D
    // and P calls.
    prfxput(&p, action);
  }
  void read(const std::string& text) {
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before parsehostfile opens it.
    std::ofstream(path_) << text;
    ASSERT_EQ(parsehostfile(path_.c_str(), record), 1);
  }
  std::string path_;
};

TEST_F(Walk, ExtraTextGoesOncePerViewAndDomainAndReverseCallsGetNone) {
  settings.forward = settings.reverse = 1;
  prefix("2001:db8:1::/48", 0);
  prefix("2001:db8:2::/48", 0);
  prefix("2001:db8:3::/48", 0);
  read("%%SCOPE\n"
       "a internal int 2001:db8:1::/48\n"
       "b internal int 2001:db8:2::/48\n"
       "%%HOST\n"
       "h ::1 :1:\n"
       "^ IN TXT x\n");
  // The caret line's text reaches the generator without its '^' but keeps its leading space and
  // newline. Scope b shares view and domain with a, so b's forward call gets null. Reverse calls
  // never get the text. The third prefix has no scope, so its calls carry scope "-".
  std::vector<call> want = {
      {'f', "a", " IN TXT x\n"}, {'r', "a", "(none)"},
      {'f', "b", "(none)"},      {'r', "b", "(none)"},
      {'f', "-", " IN TXT x\n"}, {'r', "-", "(none)"},
  };
  EXPECT_EQ(calls, want);
}

TEST_F(Walk, EveryScopeOnAPrefixTakesPartInTheOrderOfTheScopeLines) {
  settings.forward = settings.reverse = 1;
  prefix("2001:db8::/48", 0);
  prefix("2001:db9::/48", 0);
  // Scope in covers 2001:db8::/48 through its /32. The prefix 2001:db9::/48 has no scope, so every
  // host, including b with its list, also gets a "-" pair. Host b's scopes come in the order of
  // the scope lines, out before in2, not in the order of its list.
  read("%%SCOPE\n"
       "in internal int 2001:db8::/32\n"
       "out external ext 2001:db8::/48\n"
       "in2 internal int 2001:db8::/48\n"
       "lab internal lab 2001:db8::/48\n"
       "%%HOST\n"
       "a ::1 :1:\n"
       "^ IN TXT x\n"
       "b ::1 :1: [in2,out]\n");
  // in2 has the view and domain of in: its lines would repeat those of in,
  // so it gives records only to hosts that in does not.
  std::vector<call> want = {
      {'f', "in", " IN TXT x\n"}, {'r', "in", "(none)"},  {'f', "out", " IN TXT x\n"},
      {'r', "out", "(none)"},      {'f', "lab", " IN TXT x\n"}, {'r', "lab", "(none)"},
      {'f', "-", " IN TXT x\n"},  {'r', "-", "(none)"},   {'f', "out", ""},
      {'r', "out", "(none)"},      {'f', "in2", ""},       {'r', "in2", "(none)"},
      {'f', "-", ""},              {'r', "-", "(none)"},
  };
  EXPECT_EQ(calls, want);
}

TEST_F(Walk, UpdateModeGivesTheCommandsOfADomainOncePerPrefix) {
  settings.forward = settings.reverse = settings.ddns = 1;
  prefix("2001:db8::/48", 0);
  read("%%SCOPE\n"
       "in internal example.com. 2001:db8::/48\n"
       "out external example.com. 2001:db8::/48\n"
       "lab lab lab.example.com. 2001:db8::/48\n"
       "%%HOST\n"
       "a ::1 :1:\n"
       "b ::1 :1: [out,lab]\n"
       "c ::1 :1: [lab]\n");
  // out has the same domain as in, so host a gets no commands for out. Host b names out itself and
  // gets them.
  std::vector<call> want = {
      {'d', "in", ""},  {'p', "in", "(none)"},  {'d', "lab", ""}, {'p', "lab", "(none)"},
      {'d', "out", ""}, {'p', "out", "(none)"}, {'d', "lab", ""}, {'p', "lab", "(none)"},
      {'d', "lab", ""}, {'p', "lab", "(none)"},
  };
  EXPECT_EQ(calls, want);
}

TEST_F(Walk, UpdateModeGivesAPtrUpdateBesideEachUpdateOfAPrefix) {
  settings.forward = settings.reverse = settings.ddns = 1;
  // Calls follow the order in which the entries were added: D and P for the first prefix, D alone
  // for the entry without a prefix, and d and p for the added prefix.
  prefix("2001:db8:1::/48", 1);
  prfxput(nullptr, 1);
  prefix("2001:db8:2::/48", 0);
  read("h ::1 :1:\n");
  // The delete entry without prefix deletes the AAAA set only.
  std::vector<call> want = {
      {'D', "-", ""}, {'P', "-", "(none)"}, {'D', "-", ""}, {'d', "-", ""}, {'p', "-", "(none)"},
  };
  EXPECT_EQ(calls, want);
}

TEST_F(Walk, WithoutUpdateModeDeleteEntriesAreLeftOut) {
  settings.forward = 1;
  // Without ddns the delete entry gives nothing, and since reverse is off, only one 'f' call
  // remains.
  prefix("2001:db8:1::/48", 1);
  prefix("2001:db8:2::/48", 0);
  read("h ::1 :1:\n");
  std::vector<call> want = {{'f', "-", ""}};
  EXPECT_EQ(calls, want);
}

TEST_F(Walk, AScopeListSelectsByWholeNames) {
  settings.forward = 1;
  prefix("2001:db8:1::/48", 0);
  prefix("2001:db8:2::/48", 0);
  read("%%SCOPE\n"
       "int internal int 2001:db8:1::/48\n"
       "internal internal x 2001:db8:2::/48\n"
       "%%HOST\n"
       "a ::1 :1: [int]\n"
       "b ::1 :1: [internal]\n"
       "c ::1 :1: [internal,*]\n"
       "d ::1 :1: []\n");
  // [int] does not pull in internal. [internal,*] takes every scope in scope-line order. []
  // selects no scope, so host d produces no calls.
  std::vector<call> want = {
      {'f', "int", ""}, {'f', "internal", ""}, {'f', "int", ""}, {'f', "internal", ""},
  };
  EXPECT_EQ(calls, want);
}

TEST_F(Walk, BadLinesAreCountedAndNoHostAfterTheFirstReachesTheGenerator) {
  settings.forward = 1;
  prefix("2001:db8:1::/48", 0);
  struct row {
    const char* name;
    const char* text;
    int bad;
    size_t calls;
  } rows[] = {
      {"good lines only", "a ::1 :1:\nb ::2 :1:\n", 0, 2},
      {"a bad host line, then a good one", "a ::1 :1:\nb zz :1:\nc ::3 :1:\n", 1, 1},
      {"a bad subnet line and its continuation lines",
       "%%SUBNET\nlan\n%%HOST\nb zz :1:\n^ IN TXT x\n^ IN TXT y\nc ::3 :1:\n", 2, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    hostfile_reset();
    calls.clear();
    testing::internal::CaptureStderr();
    read(r.text);
    // The warnings are discarded; only the count and the calls are checked.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(hostfile_badlines(), r.bad);
    EXPECT_EQ(calls.size(), r.calls);
  }
}

// The lines that error summaries name, in order: "4 6".
std::string bad_line_numbers(const std::string& err) {
  std::string lines;
  for (size_t at = err.find("error parsing "); at != std::string::npos;
       at = err.find("error parsing ", at + 1)) {
    size_t end = err.find('\n', at);
    size_t num = err.rfind(' ', end) + 1;
    lines += (lines.empty() ? "" : " ") + err.substr(num, end - num);
  }
  return lines;
}

TEST_F(Walk, InUpdateModeEveryHostWithContinuationLinesIsABadLine) {
  settings.forward = settings.reverse = settings.ddns = 1;
  prefix("2001:db8::/48", 0);
  const std::string head = "%%SUBNET\nlab :20:\n%%HOST\n";
  struct row {
    const char* name;
    std::string text;
    const char* lookup;  // -l, or none
    const char* lines;   // the bad lines reported
  } rows[] = {
      {"continuation lines, then a bad host line",
       head + "a ::1 lab\n^ IN TXT \"x\"\nb zz lab\n", nullptr, "4 6"},
      {"continuation lines between bad host lines",
       head + "b zz lab\na ::1 lab\n^ IN TXT \"x\"\nc zz lab\n", nullptr, "4 5 7"},
      {"-l selects another host", "a ::1 :1:\n^ IN TXT x\nb ::2 :1:\n", "b", "1"},
      {"a host in no scope of the prefixes",
       "%%SCOPE\ns s s 2001:db9::/48\n%%HOST\na ::1 :1: [s]\n^ IN TXT x\n", nullptr, "4"},
      {"an empty continuation line", "a ::1 :1:\n^\nb ::2 :1:\n", nullptr, "1"},
      {"no continuation lines", "a ::1 :1:\n", nullptr, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    hostfile_reset();
    scope_reset();
    subnet_reset();
    settings.nlookup = 0;
    // With -l naming b, host a is still reported as bad for its continuation line.
    if (r.lookup != nullptr) settings.lookup[settings.nlookup++] = r.lookup;
    calls.clear();
    testing::internal::CaptureStderr();
    read(r.text);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bad_line_numbers(err), r.lines) << err;
    // The count is nonzero exactly when some line was reported.
    EXPECT_EQ(hostfile_badlines() == 0, *r.lines == '\0');
    if (*r.lines != '\0') {
      EXPECT_NE(err.find("continuation lines are not supported in update mode\n"),
                std::string::npos);
    }
  }
  // nlookup is restored so that the last row's lookup does not reach later tests.
  settings.nlookup = 0;
}

TEST_F(Walk, TheTwentiethBadLineEndsTheRun) {
  settings.forward = 1;
  prefix("2001:db8:1::/48", 0);
  std::string text;
  for (int i = 0; i < MAXBADLINES + 5; i++) text += "h zz :1:\n";
  std::ofstream(path_) << text;
  testing::internal::CaptureStderr();
  // exit_status_of catches the exit, so the run's end can be checked without ending the test
  // binary.
  int status = exit_status_of([&] { parsehostfile(path_.c_str(), record); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, TX_EXIT_FATAL);
  EXPECT_EQ(hostfile_badlines(), MAXBADLINES);
  EXPECT_NE(err.find("line 20\n"), std::string::npos);
  EXPECT_EQ(err.find("line 21\n"), std::string::npos);
}

}  // namespace
