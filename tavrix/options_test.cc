/*
 * Tests usagef and the four readers of option values against the contracts in options.h. Each
 * reader test is table-driven: a row holds an argument text and the expected result, and
 * SCOPED_TRACE names the text so a failure shows its row. The usagef test captures stderr and gets
 * the exit status from exit_status_of, since usagef never returns. The settings are reset before
 * and after so it starts from, and leaves behind, the reset settings.
 */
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
  // One short argument and two long ones, since the header promises the message whole whatever its
  // length.
  for (size_t len : {size_t(10), size_t(600), size_t(5000)}) {
    SCOPED_TRACE(len);
    const std::string arg(len, '1');
    testing::internal::CaptureStderr();
    int status = exit_status_of([&] { usagef("Illegal ipv4 address %s\n", arg.c_str()); });
    std::string err = testing::internal::GetCapturedStderr();
    // A message was given, so the run ends with the usage status, not 0.
    EXPECT_EQ(status, TX_EXIT_USAGE);
    // Only the text before "usage:" is compared, so the usage text itself is not pinned. For len
    // 10 it is "tavrix error: Illegal ipv4 address 1111111111\n\n\n": the format's own newline,
    // then two more.
    EXPECT_EQ(err.substr(0, err.find("usage:")),
              "tavrix error: Illegal ipv4 address " + arg + "\n\n\n");
  }
  settings_reset();
}

// Each option value is read whole; a row that is refused names why.
TEST(OptionValues, PrefixIsOneAddressAndOneLength) {
  constexpr prefixfault_t ok = prefixfault_t::none;
  constexpr prefixfault_t form = prefixfault_t::form;
  constexpr prefixfault_t past = prefixfault_t::bitspast;
  struct row {
    const char* arg;
    prefixfault_t fault;
    // Checked only for rows whose fault is not form; form rows carry an unused 0.
    int length;
  } rows[] = {
      {"2001:db8::/48", ok, 48},
      {"2001:DB8::/48", ok, 48},
      {"2001:db8::/128", ok, 128},
      {"2001:0db8:0000:0000:0000:0000:0000:0000/64", ok, 64},
      {"2001:db8::/048", ok, 48},
      {"2001:db8::/32", ok, 32},
      {"2001:db8:0:c000::/50", ok, 50},
      {"8000::/1", ok, 1},
      {"2001:db8::1/128", ok, 128},
      {"2001:db8::/48/64", form, 0},  // a second length
      {"2001:db8::/48x", form, 0},    // text after the length
      {"2001:db8::/4 8", form, 0},
      {"2001:db8::/48\n", form, 0},
      {"2001:db8::", form, 0},  // no length
      {"2001:db8::/", form, 0},
      {"2001:db8::/129", form, 0},
      {"2001:db8::/1280", form, 0},
      {"2001:db8::/-1", form, 0},
      {"2001:db8::/+48", form, 0},
      {"2001:db8::g/48", form, 0},  // a character the address cannot hold
      {"2001:db8:::/48", form, 0},
      {"1::2::3/48", form, 0},
      {"2001:db8/48", form, 0},
      {":5:/48", form, 0},  // a subnet ID form, from bit 48
      {"::/0", form, 0},    // a host ID form, from bit 64
      {"/48", form, 0},
      {"", form, 0},
      {" 2001:db8::/48", form, 0},
      // Bits past the length: the address says more than the length.
      {"2001:db8:1::/32", past, 32},
      {"2001:db8:0:f000::/50", past, 50},
      {"2001:db8::/0", past, 0},
      {"2001:db8::/1", past, 1},
      {"2001:db8::1/64", past, 64},
      {"2001:db8::1/127", past, 127},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.arg);
    ip6_t prefix;
    EXPECT_EQ(prefixfromarg(&prefix, r.arg), r.fault);
    // A bitspast result still reads the prefix, so its start bit and length are checked as well.
    // For example "2001:db8::1/64" must give length 64; after form the prefix is unspecified and
    // is skipped.
    if (r.fault != form) {
      EXPECT_EQ(ip6getsbit(&prefix), 0);
      EXPECT_EQ(ip6getmask(&prefix), r.length);
    }
  }
}

// -6: digits only, no blanks or signs, each number at most 255.
TEST(OptionValues, Ipv4IsFourNumbersUpTo255) {
  struct row {
    const char* arg;
    bool ok;
    int a[4];
  } rows[] = {
      {"192.0.2.1", true, {192, 0, 2, 1}},
      {"0.0.0.0", true, {0, 0, 0, 0}},
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"010.1.2.3", true, {10, 1, 2, 3}},
      {" 192.0.2.1", false, {}},
      {"192.0.2.1 ", false, {}},
      {"192. 0.2.1", false, {}},
      {"+192.0.2.1", false, {}},
      {"192.-1.2.3", false, {}},
      {"192.0.2.256", false, {}},
      {"192.0.2.0001", false, {}},
      {"192.0.2", false, {}},
      {"192.0.2.1.5", false, {}},
      {"192.0.2.1/24", false, {}},
      {"192..2.1", false, {}},
      {"192.0.2.", false, {}},
      {"", false, {}},
      {"0x1.2.3.4", false, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.arg);
    // Filled with -1 so a reader that accepted without writing a number shows up; it is checked
    // only on success, since a is unspecified after a refusal.
    int a[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ipv4fromarg(a, r.arg), r.ok);
    if (r.ok) {
      for (int i = 0; i < 4; i++) EXPECT_EQ(a[i], r.a[i]);
    }
  }
}

// The rows pin that "048" is read as 48 while "0128" and "50" are refused, and that any sign,
// blank or hex form gives -1.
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

// The empty text gives 0, set apart from the -1 of refusal; non-ASCII bytes such as "\xe9" and the
// two-byte "\xc3\xa9" are refused.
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
