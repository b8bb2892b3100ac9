#include "cftable.h"

#include <gtest/gtest.h>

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

}  // namespace
