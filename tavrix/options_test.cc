#include "options.h"

#include <gtest/gtest.h>

#include <string>

#include "diag.h"
#include "ip6.h"
#include "exitseam.h"
#include "settings.h"

namespace {

// A usage message is formatted whole, however long its argument.
TEST(Usagef, NeverCutsTheMessage) {
  settings_reset();
  progname = "tavrix";
  for (size_t len : {size_t(10), size_t(600), size_t(5000)}) {
    SCOPED_TRACE(len);
    const std::string arg(len, '1');
    testing::internal::CaptureStderr();
    int status = exit_status_of([&] { usagef("Illegal ipv4 address %s\n", arg.c_str()); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, TX_EXIT_USAGE);
    EXPECT_EQ(err.substr(0, err.find("usage:")),
              "tavrix error: Illegal ipv4 address " + arg + "\n\n\n");
  }
  settings_reset();
}

// Each option value is read whole; a row that is refused names why.
TEST(OptionValues, PrefixIsOneAddressAndOneLength) {
  struct row {
    const char* arg;
    bool ok;
    int length;
  } rows[] = {
      {"2001:db8::/48", true, 48},
      {"2001:DB8::/48", true, 48},
      {"2001:db8::/0", true, 0},
      {"2001:db8::/128", true, 128},
      {"2001:0db8:0000:0000:0000:0000:0000:0000/64", true, 64},
      {"2001:db8::/048", true, 48},
      {"2001:db8::/48/64", false, 0},  // a second length
      {"2001:db8::/48x", false, 0},    // text after the length
      {"2001:db8::/4 8", false, 0},
      {"2001:db8::/48\n", false, 0},
      {"2001:db8::", false, 0},  // no length
      {"2001:db8::/", false, 0},
      {"2001:db8::/129", false, 0},
      {"2001:db8::/1280", false, 0},
      {"2001:db8::/-1", false, 0},
      {"2001:db8::/+48", false, 0},
      {"2001:db8::g/48", false, 0},  // a character the address cannot hold
      {"2001:db8:::/48", false, 0},
      {"1::2::3/48", false, 0},
      {"2001:db8/48", false, 0},
      {":5:/48", false, 0},  // a subnet ID form, from bit 48
      {"::/0", false, 0},    // a host ID form, from bit 64
      {"/48", false, 0},
      {"", false, 0},
      {" 2001:db8::/48", false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.arg);
    ip6_t prefix;
    EXPECT_EQ(prefixfromarg(&prefix, r.arg), r.ok);
    if (r.ok) {
      EXPECT_EQ(ip6getsbit(&prefix), 0);
      EXPECT_EQ(ip6getmask(&prefix), r.length);
    }
  }
}

TEST(OptionValues, BitsAreDigitsOnlyAMultipleOf4UpTo128) {
  struct row {
    const char* arg;
    int bits;  // -1: refused
  } rows[] = {
      {"0", 0},    {"4", 4},      {"64", 64},   {"128", 128}, {"048", 48},   {"50", -1},
      {"130", -1}, {"132", -1},   {"1024", -1}, {"0128", -1}, {"-4", -1},    {"+64", -1},
      {"64abc", -1}, {"64.5", -1}, {"", -1},    {" 64", -1},  {"64 ", -1},   {"0x40", -1},
      {"x", -1},   {"6\x014", -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.arg);
    EXPECT_EQ(bitsfromarg(r.arg), r.bits);
  }
}

TEST(OptionValues, CommentAndDelimiterAreOnePunctuationCharacter) {
  struct row {
    const char* arg;
    int c;  // 0: none, -1: refused
  } rows[] = {
      {";", ';'}, {"#", '#'},  {"%", '%'},  {",", ','},   {"|", '|'},  {"~", '~'},
      {"!", '!'}, {"", 0},     {",x", -1},  {";;", -1},   {"x", -1},   {"X", -1},
      {"7", -1},  {" ", -1},   {"\t", -1}, {"\n", -1},  {"\x1b", -1}, {"\x7f", -1},
      {"\xe9", -1}, {"\xc3\xa9", -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.arg);
    EXPECT_EQ(charfromarg(r.arg), r.c);
  }
}

}  // namespace
