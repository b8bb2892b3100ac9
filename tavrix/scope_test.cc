/*
 * Tests the command-line prefix list and the scope table: entries added with prfxput, scope lines
 * parsed by parsescopeline, and the bindings, ids, used flags, warnings and dumps that follow from
 * them. The list, the table and the settings are process-wide, so the fixture resets all three
 * before and after each test. Stderr is captured around each call to compare warnings word for
 * word. Calls that end the run are checked through exit_status_of for exit status 127 and their
 * message. Dumps are written to a memory stream and compared as text.
 */
#include "scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "exitseam.h"
#include "ip6.h"
#include "settings.h"

namespace {

// Bytes outside printable ASCII are quoted as \xNN.
std::string near(const char* at) {
  // Builds the tail that parser warnings end with: the first 10 bytes from the given point, e.g.
  // `near "+ v d. 200 ..."` for "a+ v d. 2001:db8::/48" from offset 1. The copy stops at the first
  // NUL, so an offset at the end of the line gives an empty quote.
  std::string shown;
  for (unsigned char c : std::string(at).substr(0, 10)) {
    char hex[5];
    // Five bytes hold the four characters of \xNN and the terminator.
    snprintf(hex, sizeof hex, "\\x%02x", c);
    // c is unsigned, so a byte such as 0xe9 compares above 0x7e and is shown as \xe9 rather than
    // as a negative char.
    shown += c < 0x20 || c > 0x7e ? std::string(hex) : std::string(1, char(c));
  }
  return "near \"" + shown + " ...\"\n";
}

// Parses a prefix written in a test; the expectation reports a test's own typo, but the value is
// returned either way.
ip6_t prefix(const char* text) {
  ip6_t ip;
  EXPECT_GT(ip6fromstr(&ip, text), 0) << text;
  return ip;
}

// The printed form is fully expanded, e.g. "2001:0db8:0000:0000:0000:0000:0000:0000/48", which is
// what the expected strings use.
std::string text_of(const ip6_t* ip) {
  char buf[64];
  return ip6tostr(buf, sizeof buf, ip);
}

// What a dump writes.
template <class F>
std::string captured(F dumper) {
  // open_memstream fills out and len only on flush or close, so the buffer is read after fclose
  // and then freed here.
  char* out = nullptr;
  size_t len = 0;
  FILE* fp = open_memstream(&out, &len);
  if (fp == nullptr) return "(open_memstream failed)";
  dumper(fp);
  fclose(fp);
  std::string text(out, len);
  free(out);
  return text;
}

class Scope : public testing::Test {
 protected:
  void SetUp() override {
    // The origin goes back to "example.com.", which every completed relative domain in these tests
    // relies on; progname is set because fatal messages begin with it.
    settings_reset();
    progname = "tavrix";
    prfx_reset();
    scope_reset();
  }
  // Teardown undoes SetUp in reverse order so nothing carries into the next test.
  void TearDown() override {
    scope_reset();
    prfx_reset();
    settings_reset();
  }

  // Action 0 is shown as to_add in the dump and 1 as to_del.
  static void add(const char* text, int action = 0) {
    ip6_t ip = prefix(text);
    prfxput(&ip, action);
  }
  // Asserts that a line is accepted; the captured stderr goes into the failure message, so a
  // refused line shows its warning.
  static void enter(const char* line) {
    testing::internal::CaptureStderr();
    int ok = parsescopeline(line, 0);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(ok, 1) << line << ": " << err;
  }
};

// ---- the prefix list ----

TEST_F(Scope, PrefixListDuplicates) {
  // The warning prints the prefix in its expanded form.
  const char* const warning =
      "duplicate ipv6 prefix (2001:0db8:0000:0000:0000:0000:0000:0000/48), skipped\n";
  struct Row {
    const char* second;  // none: an entry without prefix
    int action;
    int count;
    const char* err;
  };
  // A duplicate has the same address and length: a /64 or other host bits make a new entry, while
  // the action is ignored.
  const Row rows[] = {
      {"2001:db8::/48", 0, 1, warning},
      {"2001:db8::/48", 1, 1, warning},  // the action is not compared
      {"2001:db8:0::/48", 0, 1, warning},
      {"2001:db8::/64", 0, 2, ""},
      {"2001:db8::1/48", 0, 2, ""},  // other host bits: another prefix
      {"2001:db9::/48", 0, 2, ""},
      {nullptr, 1, 2, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.second ? r.second : "(none)");
    // Each row starts over from a list holding only 2001:db8::/48.
    prfx_reset();
    add("2001:db8::/48");
    testing::internal::CaptureStderr();
    if (r.second) {
      ip6_t ip = prefix(r.second);
      // prfxput returns the number of entries after the call, unchanged for a skipped duplicate.
      EXPECT_EQ(prfxput(&ip, r.action), r.count);
    } else {
      EXPECT_EQ(prfxput(nullptr, r.action), r.count);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
    EXPECT_EQ(prfxcount(), r.count);
    // A duplicate with action 1 leaves the kept entry's action at 0.
    EXPECT_EQ(prfxget(0)->action, 0);
  }
}

// Entries without prefix are never compared, so no warning is printed and every call adds one.
TEST_F(Scope, EntriesWithoutPrefixAreNeverDuplicates) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(prfxput(nullptr, 1), 1);
  EXPECT_EQ(prfxput(nullptr, 1), 2);
  add("2001:db8::/48");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(prfxcount(), 3);
  EXPECT_EQ(prfxget(0)->prefix, nullptr);
  EXPECT_EQ(prfxget(0)->action, 1);
  // An entry without prefix is stored with a null prefix and no bound scopes.
  EXPECT_EQ(prfxget(0)->nscope, 0);
}

// prfxput stores its own copy of the prefix, not the caller's pointer.
TEST_F(Scope, PrefixListKeepsACopy) {
  ip6_t ip = prefix("2001:db8::/48");
  prfxput(&ip, 0);
  // Changing the caller's prefix after the call must not show in the stored one.
  ip.group[0] = 0xffff;
  EXPECT_EQ(text_of(prfxget(0)->prefix), "2001:0db8:0000:0000:0000:0000:0000:0000/48");
}

// Fills the list to MAXPRFX with distinct prefixes that differ only in the third group.
TEST_F(Scope, The17thPrefixEndsTheRun) {
  for (int i = 0; i < MAXPRFX; i++) {
    ip6_t ip = prefix("2001:db8::/48");
    ip.group[2] = (uint16_t)i;
    ASSERT_EQ(prfxput(&ip, 0), i + 1);
  }
  struct Row {
    const char* what;
    const char* text;  // none: an entry without prefix
  };
  // The limit comes first, even for a duplicate.
  const Row rows[] = {{"new", "2001:db9::/48"}, {"duplicate", "2001:db8::/48"}, {"none", nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ip6_t ip;
    if (r.text) ip = prefix(r.text);
    testing::internal::CaptureStderr();
    // Any further call ends the run with status 127 before the duplicate check is reached, so even
    // a duplicate exits instead of being warned of.
    EXPECT_EQ(exit_status_of([&] { prfxput(r.text ? &ip : nullptr, 0); }), 127);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tavrix: maximum number of prefixes (16) reached\n");
    EXPECT_EQ(prfxcount(), 16);
  }
}

// The rows show how deletion works: the last entry moves into the freed slot, so deleting index 0
// of N=0,1,2 leaves 2,1. An index past the end, or -1 read as unsigned, removes the last entry. An
// empty list stays empty and returns 0. The result is the count after the call.
TEST_F(Scope, PrfxDel) {
  struct Row {
    int count;  // entries before: 2001:db8:N::/48 for N = 0..count-1
    int index;
    int result;
    std::vector<int> left;  // N of the entries after, in list order
  };
  const Row rows[] = {
      {0, 0, 0, {}},
      {3, 0, 2, {2, 1}},
      {3, 1, 2, {0, 2}},
      {3, 2, 2, {0, 1}},
      {3, 3, 2, {0, 1}},   // outside: the last goes
      {3, -1, 2, {0, 1}},  // taken as unsigned
      {1, 0, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.count << " entries, index " << r.index);
    prfx_reset();
    for (int i = 0; i < r.count; i++) {
      ip6_t ip = prefix("2001:db8::/48");
      ip.group[2] = (uint16_t)i;
      prfxput(&ip, 0);
    }
    EXPECT_EQ(prfxdel(r.index), r.result);
    ASSERT_EQ(prfxcount(), (int)r.left.size());
    for (size_t i = 0; i < r.left.size(); i++)
      EXPECT_EQ(prfxget((int)i)->prefix->group[2], r.left[i]) << "entry " << i;
  }
}

// prfxget returns a pointer into one contiguous array for 0 up to count-1, and null for a negative
// index or one at or past the count, even below MAXPRFX.
TEST_F(Scope, PrfxGetRange) {
  add("2001:db8::/48");
  add("2001:db9::/48");
  const int indices[] = {-1, 0, 1, 2, 16};
  for (int index : indices) {
    SCOPED_TRACE(index);
    prfx_t* p = prfxget(index);
    if (index == 0 || index == 1)
      EXPECT_EQ(p, prfxget(0) + index);
    else
      EXPECT_EQ(p, nullptr);
  }
}

// prfxfirst starts the one shared walk over the list; prfxnext moves it on and gives null at the
// end.
TEST_F(Scope, CursorWalks) {
  EXPECT_EQ(prfxfirst(), nullptr);
  EXPECT_EQ(prfxnext(), nullptr);

  add("2001:db8::/48");
  add("2001:db9::/48");
  EXPECT_EQ(prfxfirst(), prfxget(0));
  EXPECT_EQ(prfxnext(), prfxget(1));
  EXPECT_EQ(prfxnext(), nullptr);
  // The cursor keeps growing past the end; an entry added meanwhile stays
  // behind it until the next walk starts.
  EXPECT_EQ(prfxnext(), nullptr);
  add("2001:dba::/48");
  EXPECT_EQ(prfxnext(), nullptr);
  // Only prfxfirst brings the cursor back to the start, and then the entry added past the old end
  // is reached.
  EXPECT_EQ(prfxfirst(), prfxget(0));
  EXPECT_EQ(prfxnext(), prfxget(1));
  EXPECT_EQ(prfxnext(), prfxget(2));
}

// Binding a new scope walks the prefix list with the same cursor, so a walk already under way is
// left at its end.
TEST_F(Scope, EnteringAScopeUsesTheSameCursor) {
  add("2001:db8::/48");
  add("2001:db9::/48");
  EXPECT_EQ(prfxfirst(), prfxget(0));
  enter("s v d. 2001:db8::/32");
  EXPECT_EQ(prfxnext(), nullptr);
}

// ---- scope lines ----

TEST_F(Scope, GoodLines) {
  // delim 0 splits fields on whitespace; ';' splits on that character. For view, "*" and "none"
  // both mean no view; for domain, "*" means no domain. A name of "*" is stored as an empty name.
  // A domain without a final dot is completed with the origin. A name of 15 characters is kept
  // whole.
  struct Row {
    const char* line;
    int delim;
    const char* name;
    const char* view;    // none: no view
    const char* domain;  // none: no domain
    const char* prefix;  // as printed
  };
  // In ";a;;b ;c;..." empty fields are skipped and the blank after b does not count. A comment
  // starting with '#' may follow the prefix.
  const Row rows[] = {
      {"int internal lan.example.net. 2001:db8::/48", 0, "int", "internal", "lan.example.net.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {"int internal lan 2001:db8::/48", 0, "int", "internal", "lan.example.com.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {"  ext\tnone\t*\t2001:db8::/32\n", 0, "ext", nullptr, nullptr,
       "2001:0db8:0000:0000:0000:0000:0000:0000/32"},
      {"ext * * 2001:db8::/64", 0, "ext", nullptr, nullptr,
       "2001:0db8:0000:0000:0000:0000:0000:0000/64"},
      {"ext nonex d. 2001:db8::/64", 0, "ext", "nonex", "d.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/64"},
      {"* v d. 2001:db8::/48", 0, "", "v", "d.", "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {"_x _v _d. 2001:db8::/48", 0, "_x", "_v", "_d.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {"abcdefghijklmno v d. 2001:db8::/48", 0, "abcdefghijklmno", "v", "d.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {"a;b;c.;2001:db8::/48", ';', "a", "b", "c.", "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {";a;;b ;c;2001:db8::/48", ';', "a", "b", "c.example.com.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {"a v d. 2001:db8::/48 # trailing words", 0, "a", "v", "d.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {"a v d. 2001:db8::/48;#x", ';', "a", "v", "d.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
      {"a v d. 2001:db8::/0", 0, "a", "v", "d.", "2001:0db8:0000:0000:0000:0000:0000:0000/0"},
      {"a v d. 2001:db8:1:2::/64", 0, "a", "v", "d.",
       "2001:0db8:0001:0002:0000:0000:0000:0000/64"},
      {"a V-1.x D-1.x 2001:db8::/48", 0, "a", "V-1.x", "D-1.x.example.com.",
       "2001:0db8:0000:0000:0000:0000:0000:0000/48"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // Only the scope table is reset between rows; the prefix list stays empty here.
    scope_reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(parsescopeline(r.line, r.delim), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(scopecount(), 1);
    const scope_t* s = scopeget(0);
    EXPECT_STREQ(s->name, r.name);
    if (r.view) {
      ASSERT_NE(s->view, nullptr);
      EXPECT_STREQ(s->view, r.view);
    } else {
      EXPECT_EQ(s->view, nullptr);
    }
    if (r.domain) {
      ASSERT_NE(s->domain, nullptr);
      EXPECT_STREQ(s->domain, r.domain);
    } else {
      EXPECT_EQ(s->domain, nullptr);
    }
    EXPECT_EQ(text_of(s->prefix), r.prefix);
    // id 0 because each row's scope is the only one, and so the first with its view and domain.
    EXPECT_EQ(s->id, 0);
  }
}

// settings_setorigin adds the final dot, so "lan" becomes "lan.zone.example.".
TEST_F(Scope, DomainsCompletedWithTheOrigin) {
  ASSERT_EQ(settings_setorigin("zone.example"), 1);
  enter("a v lan 2001:db8::/48");
  EXPECT_STREQ(scopeget(0)->domain, "lan.zone.example.");
}

// Each warning quotes the line from where parsing stopped, through near. A 16-character name is
// quoted from offset 15, its 16th character. The 256-character view from 2 + 255 = 257, and the
// 256-character domain from 4 + 255 = 259, each at the first character past 255.
TEST_F(Scope, BadLines) {
  const std::string name_w = "parsescopeline(): illegal scopename found ";
  const std::string view_w = "parsescopeline(): illegal viewname found ";
  const std::string domain_w = "parsescopeline(): illegal domain found ";
  const std::string prefix_w = "parsescopeline(): no matching prefix found ";
  const std::string after_w = "parsescopeline(): only a comment may follow the prefix, found ";
  const std::string longview = "a " + std::string(256, 'v') + " d. 2001:db8::/48";
  const std::string longdomain = "a v " + std::string(256, 'd') + " 2001:db8::/48";
  struct Row {
    std::string line;
    int delim;
    const std::string& warning;
    size_t quote;  // offset in the line the warning quotes from
  };
  const Row rows[] = {
      {"abcdefghijklmnop v d. 2001:db8::/48", 0, name_w, 15},
      {"1a v d. 2001:db8::/48", 0, name_w, 0},
      {"-a v d. 2001:db8::/48", 0, name_w, 0},
      {".a v d. 2001:db8::/48", 0, name_w, 0},
      {"a+ v d. 2001:db8::/48", 0, name_w, 1},
      {"a;v d. 2001:db8::/48", 0, name_w, 1},
      {"*x v d. 2001:db8::/48", 0, name_w, 1},
      {"\xe9 v d. 2001:db8::/48", 0, name_w, 0},
      {"a", 0, name_w, 1},
      {"", 0, name_w, 0},
      {"a v", 0, view_w, 3},
      {"a v+ d. 2001:db8::/48", 0, view_w, 3},
      {"a 1v d. 2001:db8::/48", 0, view_w, 2},
      {longview, 0, view_w, 257},
      {"a v d.", 0, domain_w, 6},
      {"a v d.;2001:db8::/48", 0, domain_w, 6},
      {longdomain, 0, domain_w, 259},
      {"a v d. 2001:db8::", 0, prefix_w, 17},
      {"a v d. 2001:db8::/65", 0, prefix_w, 20},
      {"a v d. 2001:db8::/128", 0, prefix_w, 21},
      {"a v d. :5:", 0, prefix_w, 10},
      {"a v d. ::/0", 0, prefix_w, 9},
      {"a v d. x", 0, prefix_w, 7},
      {"a v d. 1::2::3/48", 0, prefix_w, 7},
      {"a v d. ", 0, prefix_w, 7},
      // Nothing but a comment after the prefix: no second prefix, no typo.
      {"a v d. 2001:db8::/48 trailing words", 0, after_w, 21},
      {"a v d. 2001:db8::/48;x", 0, after_w, 20},
      {"a v d. 2001:db8::/48 2001:db8:1::/48", 0, after_w, 21},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // Each row starts with one prefix entry so that the check below can see a refused line binds
    // nothing; the list is reset at the end of the row.
    add("2001:db8::/48");
    testing::internal::CaptureStderr();
    EXPECT_EQ(parsescopeline(r.line.c_str(), r.delim), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warning + near(r.line.c_str() + r.quote));
    // A refused line adds no scope, so the table stays empty across rows without a reset.
    EXPECT_EQ(scopecount(), 0);
    EXPECT_EQ(prfxget(0)->nscope, 0);
    prfx_reset();
  }
}

// The limits traced: d241 relative becomes 241 + 13 = 254 characters and passes, and d242 gives
// 255 and fails. An absolute name of 253 characters plus its dot, 254, passes. One of 254 plus its
// dot, 255, fails with the second message. Messages quote only the first 40 characters.
TEST_F(Scope, DomainLengthLimit) {
  // With the origin "example.com." a relative domain gains 13 characters.
  struct Case {
    std::string domain;
    std::string stored;  // empty: a bad line
    std::string err;
  };
  // Names of n characters in labels of 60, so that only the length counts.
  auto dotted = [](size_t n) {
    std::string d;
    while (d.size() < n) d += d.size() % 61 == 60 ? '.' : 'd';
    return d;
  };
  const std::string d241 = dotted(241);
  const std::string d253 = dotted(253) + ".";
  const std::string d242 = dotted(242);
  const std::string d254dot = dotted(254) + ".";
  const std::string d254 = dotted(254);
  const Case cases[] = {
      {d241, d241 + ".example.com.", ""},
      {d253, d253, ""},
      {d242, "",
       "parsescopeline(): scope domain \"" + d242.substr(0, 40) +
           "...\" too long with origin example.com.\n"},
      {d254, "",
       "parsescopeline(): scope domain \"" + d254.substr(0, 40) +
           "...\" too long with origin example.com.\n"},
      {d254dot, "",
       "parsescopeline(): scope domain \"" + d254dot.substr(0, 40) +
           "...\" longer than 254 characters\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.domain.size());
    scope_reset();
    const std::string line = "a v " + c.domain + " 2001:db8::/48";
    testing::internal::CaptureStderr();
    int result = parsescopeline(line.c_str(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    if (c.stored.empty()) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(scopecount(), 0);
    } else {
      EXPECT_EQ(result, 1);
      ASSERT_EQ(scopecount(), 1);
      EXPECT_EQ(std::string(scopeget(0)->domain), c.stored);
    }
  }
}

// A domain with an empty label or one of more than 63 characters, after
// the origin is added, is a bad scope line; 63 characters are fine.
TEST_F(Scope, DomainLabels) {
  // Labels are checked on the completed name, so the message shows the domain with ".example.com."
  // added when it had no final dot.
  const std::string l63(63, 'l');
  const std::string l64(64, 'l');
  struct Case {
    std::string domain;
    std::string stored;  // empty: a bad line
    std::string fault;
  };
  const Case cases[] = {
      {l63, l63 + ".example.com.", ""},
      {"a." + l63 + ".", "a." + l63 + ".", ""},
      {"int..example.com.", "", "has an empty label"},
      {"int..", "", "has an empty label"},
      {"a." + l64, "", "has a label of more than 63 characters"},
      {l64 + ".example.com.", "", "has a label of more than 63 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.domain);
    scope_reset();
    const std::string line = "a v " + c.domain + " 2001:db8::/48";
    testing::internal::CaptureStderr();
    int result = parsescopeline(line.c_str(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    if (c.stored.empty()) {
      // A relative domain is expected in the message in its completed form.
      std::string full = c.domain.back() == '.' ? c.domain : c.domain + ".example.com.";
      EXPECT_EQ(result, 0);
      EXPECT_EQ(err, "parsescopeline(): scope domain \"" + full + "\" " + c.fault + "\n");
      EXPECT_EQ(scopecount(), 0);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(err, "");
      ASSERT_EQ(scopecount(), 1);
      EXPECT_EQ(std::string(scopeget(0)->domain), c.stored);
    }
  }
}

// ---- the table ----

TEST_F(Scope, UniqueScopeIds) {
  // A scope's id is the index of the first scope with the same view and the same domain, both
  // compared case-sensitively, and a missing view or domain counts as equal only to a missing one.
  // The name is not compared: the second s0 gets 9 from s9. s6 (v1, no domain) gets 3 from s3, and
  // s5 ("none") gets 4 from s4.
  struct Row {
    const char* line;
    int id;
  };
  const Row rows[] = {
      {"s0 v1 d1. 2001:db8::/48", 0},
      {"s1 v1 d1. 2001:db9::/48", 0},  // same view and domain
      {"s2 v1 d2. 2001:db8::/48", 2},  // other domain
      {"s3 v1 * 2001:db8::/48", 3},    // no domain
      {"s4 * * 2001:db8::/48", 4},
      {"s5 none * 2001:db8::/32", 4},  // "none" is no view, like "*"
      {"s6 v1 * 2001:db8::/48", 3},
      {"s7 V1 d1. 2001:db8::/48", 7},  // case matters
      {"s8 v1 d2 2001:db8::/48", 8},   // completed: d2.example.com. is not d2.
      {"s9 v2 d1. 2001:db8::/48", 9},
      {"s0 v2 d1. 2001:db8::/48", 9},
  };
  for (const Row& r : rows) enter(r.line);
  ASSERT_EQ(scopecount(), (int)std::size(rows));
  for (int i = 0; i < scopecount(); i++) {
    SCOPED_TRACE(rows[i].line);
    EXPECT_EQ(scopeget(i)->id, rows[i].id);
  }
}

// Unlike the prefix list, a full scope table makes the line bad with a warning instead of ending
// the run.
TEST_F(Scope, The17thScopeIsABadLine) {
  for (int i = 0; i < MAXSCOPE; i++) enter("s v d. 2001:db8::/48");
  testing::internal::CaptureStderr();
  EXPECT_EQ(parsescopeline("s v d. 2001:db8::/48", 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "parsescopeline(): maximum number of scopes (16) reached\n");
  EXPECT_EQ(scopecount(), 16);
}

// scopeput cuts the name to 15 characters and copies view, domain and prefix, so later changes to
// the caller's buffers do not show.
TEST_F(Scope, ScopePutCopiesAndCuts) {
  char view[] = "internal";
  char domain[] = "lan.example.net.";
  ip6_t ip = prefix("2001:db8::/48");
  EXPECT_EQ(scopeput("abcdefghijklmnopqrst", view, domain, &ip), 1);
  view[0] = domain[0] = 'X';
  ip.group[0] = 0;
  const scope_t* s = scopeget(0);
  EXPECT_STREQ(s->name, "abcdefghijklmno");
  EXPECT_STREQ(s->view, "internal");
  EXPECT_STREQ(s->domain, "lan.example.net.");
  EXPECT_EQ(s->prefix->group[0], 0x2001);
  // scopeput returns the count after the call; empty view and domain strings are stored as null.
  EXPECT_EQ(scopeput("n", "", "", &ip), 2);
  EXPECT_EQ(scopeget(1)->view, nullptr);
  EXPECT_EQ(scopeget(1)->domain, nullptr);
}

// scopelookup returns the first scope with exactly the given name: the second "lan" is never
// found, case and prefixes of names do not match, and an empty or null name gives null.
TEST_F(Scope, Lookup) {
  enter("lan v1 d. 2001:db8::/48");
  enter("wan v2 d. 2001:db8::/48");
  enter("lan v3 d. 2001:db8::/48");
  struct Row {
    const char* name;
    int index;  // -1: not found
  };
  const Row rows[] = {{"lan", 0}, {"wan", 1}, {"LAN", -1}, {"la", -1}, {"", -1}, {nullptr, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name ? r.name : "(missing)");
    EXPECT_EQ(scopelookup(r.name), r.index < 0 ? nullptr : scopeget(r.index));
  }
}

// The rows show the rule: a scope binds an entry when its prefix length is from 1 up to the
// entry's and the entry's address lies inside it. A /0 scope binds nothing. Entries without prefix
// are passed over, and the entry's action does not matter. Bound scopes are kept in the entry's
// scope array in the order of the lines, nscope of them.
TEST_F(Scope, Binding) {
  struct Row {
    const char* what;
    int action;                         // of every command-line entry
    std::vector<const char*> prefixes;  // "" for the entry without prefix
    std::vector<const char*> scopes;    // scope lines in order
    std::vector<const char*> bound;     // scope names per entry; "" for none
  };
  const Row rows[] = {
      {"equal prefix binds", 0, {"2001:db8::/48"}, {"s v d. 2001:db8::/48"}, {"s"}},
      {"/56 does not bind a /48 inside it", 0, {"2001:db8::/48"}, {"s v d. 2001:db8::/56"}, {""}},
      {"/40 binds a /48 inside it", 0, {"2001:db8::/48"}, {"s v d. 2001:db8::/40"}, {"s"}},
      {"/0 binds nothing", 0, {"2001:db8::/48"}, {"s v d. 2001:db8::/0"}, {""}},
      {"/1 binds a /48 inside it", 0, {"2001:db8::/48"}, {"s v d. 0::/1"}, {"s"}},
      {"/1 binds nothing outside it", 0, {"2001:db8::/48"}, {"s v d. 8000::/1"}, {""}},
      {"other network", 0, {"2001:db8::/48"}, {"s v d. 2001:db9::/32"}, {""}},
      {"every covering scope binds, in the order of the lines",
       0,
       {"2001:db8::/48"},
       {"outer v d. 2001:db8::/32", "inner v d. 2001:db8::/48"},
       {"outer,inner"}},
      {"split horizon: two views on one prefix",
       0,
       {"2001:db8::/48", "2001:db9::/48"},
       {"in internal d. 2001:db8::/48", "out external d. 2001:db8::/48", "x v d. 2001:db9::/48"},
       {"in,out", "x"}},
      {"each entry its own scope",
       0,
       {"2001:db8::/48", "2001:db8:8000::/48", "2001:db9::/48"},
       {"low v d. 2001:db8::/33", "high v d. 2001:db8:8000::/33"},
       {"low", "high", ""}},
      {"delete entries bind too", 1, {"2001:db8::/48"}, {"s v d. 2001:db8::/32"}, {"s"}},
      {"entry without prefix is passed over",
       1,
       {"", "2001:db8::/48"},
       {"s v d. 2001:db8::/32"},
       {"", "s"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    scope_reset();
    prfx_reset();
    // An empty string stands for the entry without prefix, added with action 1.
    for (const char* p : r.prefixes) {
      if (*p)
        add(p, r.action);
      else
        prfxput(nullptr, 1);
    }
    for (const char* line : r.scopes) enter(line);
    ASSERT_EQ(prfxcount(), (int)r.bound.size());
    for (size_t i = 0; i < r.bound.size(); i++) {
      std::string names;
      // Joins the names of an entry's bound scopes with commas, in stored order.
      for (int k = 0; k < prfxget((int)i)->nscope; k++)
        names += (k > 0 ? "," : "") + std::string(prfxget((int)i)->scope[k]->name);
      EXPECT_EQ(names, r.bound[i]) << "entry " << i;
    }
  }
}

// After the input: scopes bound to no entry, and, when there are scopes,
// entries with a prefix bound to none.
TEST_F(Scope, UnboundScopesAndPrefixesAreWarnedOf) {
  // scopewarnunbound warns of scopes that bind no entry, then, only when there is at least one
  // scope, of entries with a prefix that no scope binds. In these messages prefixes are printed in
  // short form. A /0 scope gets its own reason.
  struct Row {
    const char* what;
    std::vector<const char*> prefixes;  // "" for the entry without prefix
    std::vector<const char*> scopes;
    std::string warnings;
  };
  const std::string inside = " binds no prefix: no -p, -P or -6 prefix lies inside it\n";
  const std::string noscope = " lies in no scope: every host gets records for it in the files "
                              "without view\n";
  const Row rows[] = {
      {"all bound", {"2001:db8::/48"}, {"a v d. 2001:db8::/48", "b w d. 2001:db8::/32"}, ""},
      {"no scopes: no warning", {"2001:db8::/48", ""}, {}, ""},
      {"a typo in a scope's prefix",
       {"2001:db8:1::/48", ""},
       {"int v d. 2001:db8:11::/48"},
       "scope \"int\" with prefix 2001:db8:11::/48" + inside + "prefix 2001:db8:1::/48" +
           noscope},
      {"a scope longer than the prefix",
       {"2001:db8::/48"},
       {"s v d. 2001:db8::/56", "t v d. 2001:db8::/48"},
       "scope \"s\" with prefix 2001:db8::/56" + inside},
      {"a scope of length 0",
       {"2001:db8::/48"},
       {"z v d. 2001:db8::/0", "t v d. 2001:db8::/48"},
       "scope \"z\" with prefix 2001:db8::/0 binds no prefix: a scope prefix of length 0 "
       "binds none\n"},
      {"no prefixes at all",
       {},
       {"* v d. 2001:db8::/48"},
       "scope \"\" with prefix 2001:db8::/48" + inside},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    scope_reset();
    prfx_reset();
    for (const char* p : r.prefixes) {
      if (*p)
        add(p, 0);
      else
        prfxput(nullptr, 1);
    }
    for (const char* line : r.scopes) enter(line);
    testing::internal::CaptureStderr();
    scopewarnunbound();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warnings);
  }
}

// A scope read from a file names its scope line, with a copy of the file's
// name: the warnings come after the input; the prefix warnings of one set
// of files among several name that set.
TEST_F(Scope, AnUnboundScopeNamesItsScopeLineAndAPrefixWarningItsSet) {
  // diag_setinput gives the following scope line a file and line number, and the scope keeps its
  // own copy of the file name. Changing the caller's string later does not alter the warning.
  // scopewarnscopes warns only of scopes.
  add("2001:db8:1::/48");
  add("2001:db8:2::/48");
  std::string file = "hosts";
  diag_setinput(file.c_str(), 3);
  enter("s v d. 2001:db8:9::/48");
  diag_setinput(nullptr, 0);
  enter("t v d. 2001:db8:1::/48");
  enter("u v d. 2001:db8:8::/48");
  file = "xxxxx";
  testing::internal::CaptureStderr();
  scopewarnscopes();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "hosts line 3: scope \"s\" with prefix 2001:db8:9::/48 binds no prefix: no -p, -P or "
            "-6 prefix lies inside it\n"
            "scope \"u\" with prefix 2001:db8:8::/48 binds no prefix: no -p, -P or -6 prefix lies "
            "inside it\n");
  // The value reads as one bit per entry: t binds entry 0, so only bit 1 (2001:db8:2::/48) is set,
  // giving 2.
  EXPECT_EQ(prfxunscoped(), 2u);
  struct Row {
    unsigned entries;
    const char* where;
    std::string warnings;
  };
  const std::string noscope = " lies in no scope: every host gets records for it in the files "
                              "without view\n";
  // prfxwarnunscoped warns of the entries whose bits are set in its first argument, whatever their
  // binding: 3 warns of both entries. A non-null where is put before each message.
  const Row rows[] = {
      {0, "old", ""},
      {2, nullptr, "prefix 2001:db8:2::/48" + noscope},
      {3, "old, older", "old, older: prefix 2001:db8:1::/48" + noscope +
                            "old, older: prefix 2001:db8:2::/48" + noscope},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entries);
    testing::internal::CaptureStderr();
    prfxwarnunscoped(r.entries, r.where);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warnings);
  }
}

// An entry to delete (action 1) that lies in no scope is warned of only once settings.ddns is set,
// and then the message speaks of updates in the origin.
TEST_F(Scope, APrefixToDeleteOutsideEveryScopeIsWarnedOfInUpdateModeOnly) {
  add("2001:db8:1::/48", 1);
  enter("s v d. 2001:db8::/48");
  testing::internal::CaptureStderr();
  scopewarnunbound();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scope \"s\" with prefix 2001:db8::/48 binds no prefix: no -p, -P or -6 prefix lies "
            "inside it\n");
  settings.ddns = 1;
  testing::internal::CaptureStderr();
  scopewarnunbound();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scope \"s\" with prefix 2001:db8::/48 binds no prefix: no -p, -P or -6 prefix lies "
            "inside it\nprefix 2001:db8:1::/48 lies in no scope: every host gets updates for it "
            "in the origin example.com.\n");
}

// Traced steps: scopesetused returns the flag before the call (0 the first time for id 3, then 1)
// and scopegetused the current flag. Ids 0 to 15 are valid. Out of range, set returns 0 and get
// returns -1. scopeclearused sets every flag back to 0.
TEST_F(Scope, UsedFlags) {
  enum Op { clear, set, get };
  struct Row {
    Op op;
    int id;
    int result;  // ignored for clear
  };
  const Row rows[] = {
      {clear, 0, 0}, {get, 3, 0},   {set, 3, 0},   {set, 3, 1},  {set, 3, 1},  {get, 3, 1},
      {get, 4, 0},   {set, 15, 0},  {get, 15, 1},  {set, 16, 0}, {set, -1, 0}, {get, 16, -1},
      {get, -1, -1}, {set, 16, 0},  {clear, 0, 0}, {get, 3, 0},  {get, 15, 0}, {set, 3, 0},
  };
  int step = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "step " << step++ << " id " << r.id);
    switch (r.op) {
      case clear: scopeclearused(); break;
      case set: EXPECT_EQ(scopesetused(r.id), r.result); break;
      case get: EXPECT_EQ(scopegetused(r.id), r.result); break;
    }
  }
}

// ---- dumps ----

TEST_F(Scope, DumpScopeEmpty) {
  // An empty table still writes the header with its count and the end marker.
  EXPECT_EQ(captured(dumpscope), "\n%%SCOPE SECTION (0 elements)\n%%END\n\n");
}

// The dump shows no view as "none" and no domain as an empty field, then the unique id; int2
// shares id 0 with int.
TEST_F(Scope, DumpScope) {
  enter("int internal lan.example.net. 2001:db8::/48");
  enter("ext none * 2001:db8::/32");
  enter("all * rel 2001:db8:1::/64");
  enter("int2 internal lan.example.net. 2001:db9::/48");
  EXPECT_EQ(captured(dumpscope),
            "\n%%SCOPE SECTION (4 elements)\n"
            "int\tinternal\tlan.example.net.\t2001:0db8:0000:0000:0000:0000:0000:0000/48\t"
            "; unique_scopeid 0\n"
            "ext\tnone\t\t2001:0db8:0000:0000:0000:0000:0000:0000/32\t; unique_scopeid 1\n"
            "all\tnone\trel.example.com.\t2001:0db8:0001:0000:0000:0000:0000:0000/64\t"
            "; unique_scopeid 2\n"
            "int2\tinternal\tlan.example.net.\t2001:0db9:0000:0000:0000:0000:0000:0000/48\t"
            "; unique_scopeid 0\n"
            "%%END\n\n");
}

TEST_F(Scope, DumpPrefixListEmpty) {
  EXPECT_EQ(captured(dumpprefixlist), "\n%%The current (command line) prefix list \n%%END\n\n");
}

// Each entry shows its action as to_add or to_del and its bound scopes in brackets, [none] when it
// has none. The entry without prefix shows as ALL.
TEST_F(Scope, DumpPrefixList) {
  add("2001:db8::/48");
  add("2001:db9::/48", 1);
  prfxput(nullptr, 1);
  enter("int v d. 2001:db8::/32");
  enter("ext w d. 2001:db8::/48");
  // The cursor is left on entry 1 before the dump, so the check after it can see that the dump did
  // not move it.
  prfxfirst();
  prfxnext();
  EXPECT_EQ(captured(dumpprefixlist),
            "\n%%The current (command line) prefix list \n"
            "2001:0db8:0000:0000:0000:0000:0000:0000/48\tto_add\t[int,ext]\t\n"
            "2001:0db9:0000:0000:0000:0000:0000:0000/48\tto_del\t[none]\t\n"
            "ALL\tto_del\t[none]\t\n"
            "%%END\n\n");
  EXPECT_EQ(prfxnext(), prfxget(2)) << "the dump moved the cursor";
}

// The stream is opened by hand because the dump ends the run: an entry without prefix with action
// 0 makes it exit with 127.
TEST_F(Scope, DumpPrefixListRefusesAddWithoutPrefix) {
  prfxput(nullptr, 0);
  char* out = nullptr;
  size_t len = 0;
  FILE* fp = open_memstream(&out, &len);
  ASSERT_NE(fp, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(exit_status_of([&] { dumpprefixlist(fp); }), 127);
  std::string err = testing::internal::GetCapturedStderr();
  fclose(fp);
  free(out);
  EXPECT_EQ(err, "tavrix: NULL prefix with add action in prefixlist; Use of -p w/o argument!");
}

}  // namespace
