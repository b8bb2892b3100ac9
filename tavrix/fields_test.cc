/*
 * Table-driven checks of field scanning, TTL reading and writing, and the string helpers. Each row
 * pairs an input with the expected offset, count, code or text, and SCOPED_TRACE names the row
 * that fails. The TTL tests fill the output with 99 first, so a value left unwritten or not
 * cleared shows up.
 */
#include "fields.h"

#include <gtest/gtest.h>

namespace {

// 0xA0 is not white space to is_space, so "\xa0x" is expected to stop at once.
TEST(Skipdelim, SkipsWhiteSpaceAndTheDelimiterAsOneRun) {
  struct row {
    const char* text;
    int delim;
    size_t offset;
  } rows[] = {
      {"  ;; x", ';', 5}, {"  ;; x", 0, 2}, {"", ';', 0},
      {"\t\v\f\r\n y", 0, 6}, {"x", ';', 0}, {"\xa0x", 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(skipdelim(r.text, r.delim), r.text + r.offset);
  }
}

TEST(Isdelim, WhiteSpaceAndTheDelimiterEndAFieldButNulDoesNot) {
  EXPECT_TRUE(isdelim(';', ';'));
  EXPECT_FALSE(isdelim(';', 0));
  EXPECT_TRUE(isdelim(' ', 0));
  EXPECT_TRUE(isdelim('\t', ';'));
  EXPECT_FALSE(isdelim(0, 0));
  EXPECT_FALSE(isdelim(0, ';'));
  EXPECT_FALSE(isdelim((unsigned char)'\xa0', 0));
}

// The separators are space, tab and comma: "lan\tx" matches, and an empty name against "abc" falls
// through to the word length, 3.
TEST(Wordcmp, ZeroForTheWholeWordElseTheWordLength) {
  struct row {
    const char* name;
    const char* text;
    int result;
  } rows[] = {
      {"lan", "lan, wan", 0}, {"lan", "wan, lan", 3}, {"lan", "lanx,wan", 4},
      {"lan", "la", 2},       {"lan", "lan", 0},      {"lan", "lan\tx", 0},
      {"", "abc", 3},         {"int", "internal", 8}, {"internal", "int,x", 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " / " + r.text);
    EXPECT_EQ(wordcmp(r.name, r.text, " \t,"), r.result);
  }
}

// The count is the number of characters read, stopping before whatever follows: "1d12h>" reads 5
// and "90 x" reads 2.
TEST(Ttlfromstr, ReadsTheFormsBindWrites) {
  struct row {
    const char* text;
    uint64_t ttl;
    int count;  // the caller checks what follows
  } rows[] = {
      {"2h", 7200, 2},
      {"3600", 3600, 4},
      {"1h30m", 5400, 5},
      {"1w2d", 777600, 4},
      {"1w1d1h1m1s", 694861, 10},
      {"1d12h>", 129600, 5},
      {"30s x", 30, 3},
      {"5m>rest", 300, 2},
      {"90 x", 90, 2},
      {"3600>", 3600, 4},
      {"007m", 420, 4},
      {"2147483647s", 2147483647, 11},
      {"2147483647", 2147483647, 10},
      {"3550w", 3550 * 604800ULL, 5},
      {"1h 30m", 3600, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // 99 is not among the expected values, so a TTL that is not written makes the row fail.
    uint64_t ttl = 99;
    EXPECT_EQ(ttlfromstr(r.text, &ttl), r.count);
    EXPECT_EQ(ttl, r.ttl);
  }
}

// The week rows sit on the limit: 3550w is 2147040000 seconds and is accepted, while 3551w is
// 2147644800, which is above 2147483647.
TEST(Ttlfromstr, RefusesUnitsOutOfOrderZeroAndTtlsOutOfRange) {
  struct row {
    const char* text;
    int code;
  } rows[] = {
      {"", TTL_BAD},          {"h", TTL_BAD},       {"<1h>", TTL_BAD},   {" 1h", TTL_BAD},
      {"1h30", TTL_BAD},      {"30m1h", TTL_BAD},   {"1h1h", TTL_BAD},   {"1H", TTL_BAD},
      {"1x", TTL_BAD},        {"1s1s", TTL_BAD},    {"1d1w", TTL_BAD},   {"\xe9", TTL_BAD},
      {"0", TTL_ZERO},        {"0s", TTL_ZERO},     {"0h0m", TTL_ZERO},  {"00w", TTL_ZERO},
      {"2147483648", TTL_RANGE},                    {"2147483648s", TTL_RANGE},
      {"3551w", TTL_RANGE},   {"1w2147483647s", TTL_RANGE},
      {"99999999999999999999999d", TTL_RANGE},      {"99999999999999999999999", TTL_RANGE},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    uint64_t ttl = 99;
    EXPECT_EQ(ttlfromstr(r.text, &ttl), r.code);
    // A refused TTL must leave *pttl at 0, not at the 99 set above.
    EXPECT_EQ(ttl, 0u);
  }
  EXPECT_STREQ(ttl_faulttext(TTL_ZERO), "a ttl of 0 is refused (0 stands for no ttl)");
  EXPECT_STREQ(ttl_faulttext(TTL_RANGE), "ttl out of range (at most 2147483647 seconds)");
  EXPECT_STREQ(ttl_faulttext(TTL_BAD),
               "illegal ttl (a number of seconds, or numbers with the units w d h m s, each "
               "once, largest first: 1h30m)");
}

// The size column cuts the output: "<123456789>" needs 12 bytes with its NUL, so a size of 11
// drops the '>', and a size of 3 leaves only "<1".
TEST(Ttltostr, UsesTheLargestWholeUnit) {
  struct row {
    uint64_t ttl;
    size_t size;
    const char* text;
  } rows[] = {
      {604800, 11, "<1w>"}, {86400, 11, "<1d>"}, {7200, 11, "<2h>"}, {120, 11, "<2m>"},
      {90, 11, "<90>"},     {0, 11, "<0w>"},     {3600, 11, "<1h>"},
      {123456789, 11, "<123456789"}, {3600, 3, "<1"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.ttl);
    char buf[32];
    EXPECT_STREQ(ttltostr(buf, r.size, r.ttl), r.text);
  }
}

// A null list or a count of 0 means no list to match, so str_inlist accepts any name; an empty or
// null name is refused when there is a list.
TEST(StringHelpers, ChopDelspaceInlist) {
  char a[] = "name...";
  EXPECT_STREQ(str_chop(a, '.'), "name");
  char b[] = "...";
  EXPECT_STREQ(str_chop(b, '.'), "");
  char c[] = " a ,\tb\n";
  EXPECT_STREQ(str_delspace(c), "a,b");
  EXPECT_EQ(str_delspace(nullptr), nullptr);
  const char* list[] = {"lan", "wan"};
  EXPECT_EQ(str_inlist("wan", list, 2), 1);
  EXPECT_EQ(str_inlist("dmz", list, 2), 0);
  EXPECT_EQ(str_inlist("", list, 2), 0);
  EXPECT_EQ(str_inlist(nullptr, list, 2), 0);
  EXPECT_EQ(str_inlist("dmz", nullptr, 2), 1);
  EXPECT_EQ(str_inlist("dmz", list, 0), 1);
}

}  // namespace
