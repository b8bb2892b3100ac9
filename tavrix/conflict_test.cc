#include "conflict.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "settings.h"

namespace {

TEST(ConflictTable, KeepsTheFirstRecordOfEachKeyAcrossCollisionsAndGrowth) {
  // Keys that share their top 40 bits share their slot in every index the
  // table makes: each must still find its own record.
  const uint64_t same_slot = 0xfedcba9876000000u;
  struct row {
    const char* name;
    uint64_t key;
    uint32_t value;
    bool added;
    uint32_t found;  // the value of the record put returns
  } rows[] = {
      {"first key", same_slot | 1, 10, true, 10},
      {"second key, same slot", same_slot | 2, 20, true, 20},
      {"first key again keeps its value", same_slot | 1, 11, false, 10},
      {"third key, same slot", same_slot | 3, 30, true, 30},
      {"second key again", same_slot | 2, 21, false, 20},
      {"key 0", 0, 40, true, 40},
      {"key 0 again", 0, 41, false, 40},
  };
  cftable_t t{};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    bool added = !r.added;
    cfrec_t* rec = cftable_put(&t, r.key, 7, r.value, &added);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(added, r.added);
    EXPECT_EQ(rec->key, r.key);
    EXPECT_EQ(rec->value, r.found);
  }
  // Many more keys make the index grow several times; every key keeps its
  // first record, the colliding ones too.
  for (uint32_t i = 0; i < 20000; i++) {
    bool added;
    cfrec_t* rec = cftable_put(&t, 0x9e3779b97f4a7c15u * (i + 1000), i, i, &added);
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(added) << i;
  }
  for (uint32_t i = 0; i < 20000; i += 997) {
    bool added;
    cfrec_t* rec = cftable_put(&t, 0x9e3779b97f4a7c15u * (i + 1000), 0, 0, &added);
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(added) << i;
    EXPECT_EQ(rec->where, i);
  }
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    bool added;
    cfrec_t* rec = cftable_put(&t, r.key, 0, 0, &added);
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(added);
    EXPECT_EQ(rec->where, 7u);
  }
  EXPECT_EQ(t.count, 20004u);
  EXPECT_LE(uint64_t(t.count) * 2, uint64_t(1) << t.bits);
  cftable_free(&t);
  EXPECT_EQ(t.count, 0u);
  EXPECT_EQ(t.recs, nullptr);
}

host_t host_named(const char* name) {
  host_t h{};
  strcpy(h.name, name);
  h.namelen = strlen(name);
  h.isset = 1;
  return h;
}

ip6_t address(uint16_t last) {
  ip6_t a{};
  a.group[0] = 0x2001;
  a.group[1] = 0xdb8;
  a.group[7] = last;
  a.ebit = 128;
  a.isset = 1;
  return a;
}

TEST(Conflicts, WarnNamingBothLinesOfAnAddressOrAnOwnerTheyShare) {
  ip6_t prefix_a = address(0);
  ip6_t prefix_b = address(0);
  struct step {
    const char* file;
    int line;
    const char* host;
    uint16_t addr;
    const ip6_t* prefix;
    const char* view;
    uint64_t ttl;
    const char* warning;
  };
  struct row {
    const char* name;
    std::vector<step> steps;
  } rows[] = {
      {"one address, two names",
       {{"hosts", 2, "www", 1, &prefix_a, nullptr, 0, ""},
        {"hosts", 5, "web", 1, &prefix_a, nullptr, 0,
         "hosts line 5: the address 2001:db8::1 of host web is also given to another host "
         "name in hosts line 2\n"}}},
      {"the same address under another prefix entry",
       {{"hosts", 2, "www", 1, &prefix_a, nullptr, 0, ""},
        {"hosts", 3, "web", 1, &prefix_b, nullptr, 0, ""}}},
      {"one name, two addresses",
       {{"hosts", 2, "mail", 1, &prefix_a, nullptr, 3600, ""},
        {"hosts", 3, "mail", 2, &prefix_a, nullptr, 3600, ""}}},
      {"one name, two TTLs, over two files",
       {{"a", 4, "mail", 1, &prefix_a, nullptr, 3600, ""},
        {"b", 1, "mail", 2, &prefix_a, nullptr, 300,
         "b line 1: mail.example.com. has TTL 300 here and TTL 3600 in a line 4\n"}}},
      {"a TTL against none",
       {{"hosts", 1, "mail", 1, &prefix_a, nullptr, 0, ""},
        {"hosts", 9, "mail", 2, &prefix_a, nullptr, 60,
         "hosts line 9: mail.example.com. has TTL 60 here and no TTL in hosts line 1\n"}}},
      {"one name, two TTLs in two views",
       {{"hosts", 1, "mail", 1, &prefix_a, "internal", 3600, ""},
        {"hosts", 2, "mail", 2, &prefix_a, "external", 300, ""},
        {"hosts", 3, "mail", 3, &prefix_a, "external", 60,
         "hosts line 3: mail.example.com. in view external has TTL 60 here and TTL 300 in "
         "hosts line 2\n"}}},
      {"a file read twice starts its lines again",
       {{"hosts", 1, "a", 1, &prefix_a, nullptr, 0, ""},
        {"hosts", 2, "b", 2, &prefix_a, nullptr, 0, ""},
        {"hosts", 1, "b", 1, &prefix_a, nullptr, 0,
         "hosts line 1: the address 2001:db8::1 of host b is also given to another host name "
         "in hosts line 1\n"}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tavrix_reset();
    for (const auto& s : r.steps) {
      SCOPED_TRACE(s.line);
      host_t h = host_named(s.host);
      ip6_t full = address(s.addr);
      testing::internal::CaptureStderr();
      conflict_line(s.file, s.line);
      conflict_address(s.prefix, &full, &h);
      conflict_owner(s.view, settings.origin, &h, s.ttl);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), s.warning);
    }
  }
  tavrix_reset();
}

}  // namespace
