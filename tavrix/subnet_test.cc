/*
 * Tests the subnet table through its public functions: parsesubnetline for subnet lines, subnetput
 * and subnetlookup for the table itself, subnetfromstr for the subnet field of a host line, and
 * dumpsubnet. The table and the settings are global, so the fixture empties both before and after
 * each test. Every warning is compared in full by capturing standard error around the call that
 * prints it.
 */
#include "subnet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "exitseam.h"
#include "hostid.h"
#include "ip6.h"
#include "settings.h"

namespace {

// Builds the tail that warnnear is expected to print: at most 10 characters of the text from where
// it points, then " ...". For example, "lan" gives near "lan ...", and the empty string gives near
// " ...".
std::string near(const char* at) {
  return "near \"" + std::string(at).substr(0, 10) + " ...\"\n";
}

class Subnet : public testing::Test {
 protected:
  void SetUp() override {
    settings_reset();
    progname = "tavrix";
    subnet_reset();
  }
  void TearDown() override {
    subnet_reset();
    settings_reset();
  }

  static void define(const char* line) {
    testing::internal::CaptureStderr();
    int ok = parsesubnetline(line, 0, "hosts", 7);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(ok, 1) << line << ": " << err;
  }
};

// ---- subnet lines ----

TEST_F(Subnet, GoodLines) {
  struct Row {
    const char* line;
    int delim;
    const char* name;
    uint16_t group3;
  };
  const Row rows[] = {
      {"lan :1:", 0, "lan", 1},
      {"lan;:1:", ';', "lan", 1},
      {";lan;;:2:", ';', "lan", 2},
      {"   lan\t:3: # further words", 0, "lan", 3},
      {"lan :3:#", 0, "lan", 3},
      {"_dmz :ffff:\n", 0, "_dmz", 0xffff},
      {"Wlan-2.a_b :a:", 0, "Wlan-2.a_b", 0xa},
      {"subnetname15chr :5:", 0, "subnetname15chr", 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // Each row starts from an empty table, so its subnet is entry 0. This also keeps "lan" with
    // another ID from hitting the check for a name defined twice.
    subnet_reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(parsesubnetline(r.line, r.delim, "hosts", 7), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(subnetcount(), 1);
    const subnet_t* s = subnetget(0);
    EXPECT_STREQ(s->name, r.name);
    ASSERT_NE(s->sid, nullptr);
    EXPECT_EQ(s->sid->isset, 1);
    EXPECT_EQ(s->sid->sbit, 48);
    EXPECT_EQ(s->sid->ebit, 64);
    EXPECT_EQ(s->sid->group[3], r.group3);
  }
}

TEST_F(Subnet, BadLines) {
  const std::string name_warning = "parsesubnetline(): illegal subnetname found ";
  const std::string sid_warning = "parsesubnetline(): no subnetid found ";
  const std::string after_warning =
      "parsesubnetline(): only a comment may follow the subnet ID, found ";
  struct Row {
    const char* line;
    int delim;
    // A reference to one of the three strings above, which outlive rows.
    const std::string& warning;
    // The quote marks where parsing stopped. For example, in "lan :1:x" it points at ":1:x",
    // because an ID followed by a letter is refused whole. In "lan :1: junk :2:", offset 8 is the
    // start of "junk".
    const char* quote;  // where in the line the warning quotes from
  };
  static const char lan_only[] = "lan";
  static const char no_sep[] = "lan:1:";
  static const char digit[] = "1lan :1:";
  static const char plus[] = "l+n :1:";
  static const char delim_off[] = "lan;:1:";
  static const char empty[] = "";
  static const char full[] = "lan 2001:db8::1";
  static const char hostid[] = "lan ::1";
  static const char word[] = "lan x";
  static const char nothing[] = "lan  ";
  static const char twice[] = "lan 1::2::3";
  static const char open[] = "lan :5";
  static const char colon[] = "wlan :";
  static const char two[] = "lan :1:2:";
  static const char five[] = "lan :10000:";
  static const char after[] = "lan :1:x";
  static const char words[] = "lan :1: junk :2:";
  // ";" is not the comment character under the reset settings, so it counts as text after the ID.
  static const char semicolon[] = "lan :1: ; x";
  const Row rows[] = {
      {lan_only, 0, name_warning, lan_only + 3},
      {no_sep, 0, name_warning, no_sep + 3},
      {digit, 0, name_warning, digit},
      {plus, 0, name_warning, plus + 1},
      {delim_off, 0, name_warning, delim_off + 3},
      {empty, 0, name_warning, empty},
      // A subnet ID is exactly ":", 1 to 4 hex digits and ":", ending the
      // field; the warning quotes it.
      {full, 0, sid_warning, full + 4},
      {hostid, 0, sid_warning, hostid + 4},
      {word, 0, sid_warning, word + 4},
      {nothing, 0, sid_warning, nothing + 5},
      {twice, 0, sid_warning, twice + 4},
      {open, 0, sid_warning, open + 4},
      {colon, 0, sid_warning, colon + 5},
      {two, 0, sid_warning, two + 4},
      {five, 0, sid_warning, five + 4},
      {after, 0, sid_warning, after + 4},
      // Nothing but a comment after the ID.
      {words, 0, after_warning, words + 8},
      {semicolon, 0, after_warning, semicolon + 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    testing::internal::CaptureStderr();
    EXPECT_EQ(parsesubnetline(r.line, r.delim, "hosts", 7), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warning + near(r.quote));
    // A refused line adds nothing to the table.
    EXPECT_EQ(subnetcount(), 0);
  }
}

// subnetput cuts the 20-character name to 15. A lookup compares the whole stored name with its
// case, so neither the longer name, a shorter prefix nor the capitalised name finds it. Null finds
// nothing.
TEST_F(Subnet, NamesAreCutTo15AndLookupsAreExact) {
  ip6_t sid;
  ASSERT_GT(subnetidfromstr(&sid, ":7:"), 0);
  subnetput("abcdefghijklmnopqrst", &sid);
  ASSERT_EQ(subnetcount(), 1);
  EXPECT_STREQ(subnetget(0)->name, "abcdefghijklmno");
  struct Row {
    const char* name;
    bool found;
  };
  const Row rows[] = {{"abcdefghijklmno", true},
                      {"abcdefghijklmnopqrst", false},
                      {"abcdefghijklmn", false},
                      {"ABCDEFGHIJKLMNO", false},
                      {"", false},
                      {nullptr, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name ? r.name : "(missing)");
    EXPECT_EQ(subnetlookup(r.name) != nullptr, r.found);
  }
}

// A subnet line is refused rather than cut, so a 17-character name cannot end up under a shorter
// name.
TEST_F(Subnet, ALineRefusesANameLongerThan15) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(parsesubnetline("building-a-floor1 :1:", 0, "hosts", 7), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "parsesubnetline(): subnet name \"building-a-floor1\" longer than 15 characters\n");
  EXPECT_EQ(subnetcount(), 0);
}

TEST_F(Subnet, ANameDefinedAgainMustKeepItsId) {
  define("lan :1:");
  define("wan :2:");
  // The same ID written as 0001 counts as the same subnet, so the call returns 1 and nothing is
  // added. A different ID, as in the next call, is refused, and the warning gives the place of the
  // first definition.
  define("lan :0001:");  // the same again: harmless, not added
  EXPECT_EQ(subnetcount(), 2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(parsesubnetline("lan :3:", 0, "other", 9), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "parsesubnetline(): subnet \"lan\" is defined in hosts line 7 with the subnet ID :1:\n");
  EXPECT_EQ(subnetcount(), 2);
  EXPECT_EQ(subnetlookup("lan")->group[3], 1);
}

// subnetput does no duplicate check, so the table can hold "lan" twice. A lookup returns the first
// entry of that name.
TEST_F(Subnet, LookupFindsTheFirstOfTwoEqualNames) {
  define("lan :1:");
  define("wan :2:");
  ip6_t sid;
  ASSERT_GT(subnetidfromstr(&sid, ":3:"), 0);
  subnetput("lan", &sid);
  EXPECT_EQ(subnetcount(), 3);
  const ip6_t* found = subnetlookup("lan");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->group[3], 1);
  EXPECT_EQ(subnetlookup("wan")->group[3], 2);
}

// Fills the table to MAXSUBNET through subnet lines. The next line is refused with a warning and
// the run goes on, where subnetput would end the run.
TEST_F(Subnet, The101stSubnetIsABadLine) {
  for (int i = 0; i < MAXSUBNET; i++) {
    std::string line = "net" + std::to_string(i) + " :" + std::to_string(i) + ":";
    define(line.c_str());
  }
  ASSERT_EQ(subnetcount(), 100);
  testing::internal::CaptureStderr();
  EXPECT_EQ(parsesubnetline("onemore :1:", 0, "hosts", 7), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "parsesubnetline(): maximum number of subnets (100) reached\n");
  EXPECT_EQ(subnetcount(), 100);
  EXPECT_EQ(subnetlookup("onemore"), nullptr);
}

// The table keeps its own copy of the ID, so changing sid after the put leaves the stored group 3
// at 0x42.
TEST_F(Subnet, PutCopiesTheRecord) {
  ip6_t sid;
  ASSERT_EQ(ip6fromstr(&sid, ":42:"), 4);
  subnetput("lan", &sid);
  sid.group[3] = 0;
  ASSERT_NE(subnetlookup("lan"), &sid);
  EXPECT_EQ(subnetlookup("lan")->group[3], 0x42);
}

// ---- the subnet ID field of a host line ----

TEST_F(Subnet, SubnetFromStr) {
  define("lan :5:");
  define("lan-2.x_y :6:");
  struct Row {
    const char* text;
    int result;
    int isset;
    uint16_t group3;
    const char* warning;
  };
  // result counts the characters read: a name ends at the first character that is not a name
  // character, and an ID stops after its closing colon, e.g. ":7: lan" gives 3. Every malformed ID
  // gives 0 and the same warning, and null gives 0 with no warning.
  const Row rows[] = {
      {":7:", 3, 1, 7, ""},
      {":7: lan", 3, 1, 7, ""},
      {"lan", 3, 1, 5, ""},
      {"lan,x", 3, 1, 5, ""},
      {"lan\t[wan]", 3, 1, 5, ""},
      {"lan-2.x_y rest", 9, 1, 6, ""},
      {":ffff:", 6, 1, 0xffff, ""},
      {":0:[x]", 3, 1, 0, ""},
      {":::", 0, 0, 0, "subnetfromstr(): No subnetid found\n"},
      {"::", 0, 0, 0, "subnetfromstr(): No subnetid found\n"},
      {"::6", 0, 0, 0, "subnetfromstr(): No subnetid found\n"},
      {":5", 0, 0, 0, "subnetfromstr(): No subnetid found\n"},
      {":1:2:", 0, 0, 0, "subnetfromstr(): No subnetid found\n"},
      {":10000:", 0, 0, 0, "subnetfromstr(): No subnetid found\n"},
      {":g:", 0, 0, 0, "subnetfromstr(): No subnetid found\n"},
      {nullptr, 0, 0, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text ? r.text : "(missing)");
    ip6_t sid;
    // Filling sid with junk and setting isset shows that subnetfromstr clears isset itself on
    // every path.
    memset(&sid, 0x55, sizeof sid);
    sid.isset = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(subnetfromstr(&sid, r.text), r.result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warning);
    EXPECT_EQ(sid.isset, r.isset);
    if (r.isset) {
      EXPECT_EQ(sid.sbit, 48);
      EXPECT_EQ(sid.ebit, 64);
      EXPECT_EQ(sid.group[3], r.group3);
    }
  }
}

TEST_F(Subnet, SubnetFromStrRefusesAnUnknownName) {
  define("abcdefghijklmno :7:");
  const std::string forty(40, 'n');
  struct Row {
    std::string text;
    std::string warning;  // the caller's warning and summary follow it
  };
  const Row rows[] = {
      {"nosuch", "subnetfromstr(): No subnet \"nosuch\" found\n"},
      {"abcdefghijklmnopqrst", "subnetfromstr(): No subnet \"abcdefghijklmnopqrst\" found\n"},
      {forty, "subnetfromstr(): No subnet \"" + std::string(31, 'n') + "\" found\n"},
      {"9net", "subnetfromstr(): No subnet \"9net\" found\n"},
      {"", ""},  // no name at all: the caller says so
      {"[lan]", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ip6_t sid;
    testing::internal::CaptureStderr();
    EXPECT_EQ(subnetfromstr(&sid, r.text.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warning);
    EXPECT_EQ(sid.isset, 0);
  }

  ip6_t sid;
  // A name of exactly 15 characters is read whole and found.
  EXPECT_EQ(subnetfromstr(&sid, "abcdefghijklmno"), 15);
  EXPECT_EQ(sid.group[3], 7);
}

// ---- dump ----

std::string dump() {
  char* out = nullptr;
  size_t len = 0;
  // open_memstream collects the dump in memory. out and len are valid only after fclose, and the
  // buffer is then freed here.
  FILE* fp = open_memstream(&out, &len);
  if (fp == nullptr) return "(open_memstream failed)";
  dumpsubnet(fp);
  fclose(fp);
  std::string text(out, len);
  free(out);
  return text;
}

TEST_F(Subnet, DumpEmpty) { EXPECT_EQ(dump(), "\n%%SUBNET SECTION (0 elements)\n%%END\n"); }

TEST_F(Subnet, DumpEntries) {
  define("lan :5:");
  define("abcdefghijklmno :beef:");
  // Only subnetput adds a name twice; a subnet line with another ID fails.
  ip6_t sid;
  ASSERT_GT(subnetidfromstr(&sid, ":6:"), 0);
  subnetput("lan", &sid);
  // Entries come out in the order they were added, the duplicate name included. Each ID is written
  // as four hex digits between colons, e.g. 5 as :0005:.
  EXPECT_EQ(dump(),
            "\n%%SUBNET SECTION (3 elements)\n"
            "lan\t:0005:\n"
            "abcdefghijklmno\t:beef:\n"
            "lan\t:0006:\n"
            "%%END\n");
}

}  // namespace
