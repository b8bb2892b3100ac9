/*
 * Checks the settings functions against tables of expected results: settings_setorigin should end
 * every origin in exactly one dot, and lookup_names with lookup_selects decide whether a host in a
 * domain is one the lookup list names. settings is global, so each test begins and ends with
 * settings_reset, which leaves the default origin example.com. behind.
 */
#include "settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Settings, OriginAlwaysEndsInADot) {
  settings_reset();
  EXPECT_STREQ(settings.origin, "example.com.");
  struct row {
    const char* arg;
    const char* origin;
  } rows[] = {{"example", "example."}, {"example.", "example."}, {"", "."}, {"a.b", "a.b."}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.arg);
    ASSERT_EQ(settings_setorigin(r.arg), 1);
    EXPECT_STREQ(settings.origin, r.origin);
  }
  settings_reset();
  EXPECT_STREQ(settings.origin, "example.com.");
}

TEST(Settings, LookupNamesTheHostBareOrInFull) {
  settings_reset();
  constexpr size_t count = 11;
  const char* names[count] = {"www", "www.example.com.", "www.example.com", "www.EXAMPLE.com",
                         "WWW", "ww", "www.", "www.example", "www.example.com..",
                         "www.lab.example.com", "mail.example.com"};
  settings.nlookup = int(count);
  for (int i = 0; i < settings.nlookup; i++) settings.lookup[i] = names[i];
  struct row {
    const char* host;
    const char* domain;
    // named[i] says whether names[i] names the host: the domain part matches whatever its case,
    // but the host part must match its case exactly.
    bool named[count];
  } rows[] = {
      {"www", "example.com.", {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"www", "lab.example.com.", {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"WWW", "example.com.", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
      {"mail", "example.com.", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"www.example", "com.", {0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0}},  // its case is the host's
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.host) + " in " + r.domain);
    for (int i = 0; i < settings.nlookup; i++) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(lookup_names(i, r.host, r.domain), r.named[i]);
    }
  }
  // With only "www" in the list, a bare entry selects that host in any domain and no other host;
  // an empty list selects every host.
  settings.nlookup = 1;
  EXPECT_FALSE(lookup_selects("ftp", "example.com."));
  EXPECT_TRUE(lookup_selects("www", "example.org."));
  settings.nlookup = 0;
  EXPECT_TRUE(lookup_selects("ftp", "example.com."));
  settings_reset();
}

}  // namespace
