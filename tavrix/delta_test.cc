/*
 * Tests delta_diff on small record sets built from plain numbers, the delta_too_large guard on
 * bare counts, and digest_of on pairs of real addresses and names. set_of gives each record a seq
 * from 1 in row order, so a row's expected dels and adds are seqs into its old and new lists.
 * After delta_diff each set holds only the records left to delete or to add, which seqs reads back
 * in the order held. Each row frees both sets before the next.
 */
#include "delta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace {

// A record of a row: which record (one number for address and name), its
// TTL; its seq is its place in the row's list.
struct rec {
  uint64_t id;
  uint32_t ttl;
};

// Splits id into addr {id >> 8, id & 0xff} and name id * 7, so two ids make one record only when
// they are equal. For example, 0x101 gives addr {1, 1} and 0x102 gives {1, 2}, which the "renamed"
// row counts as two records. seq is raised before each add, so the first record gets 1.
recset_t set_of(const std::vector<rec>& recs) {
  recset_t set{};
  for (const rec& r : recs) {
    set.seq++;
    recset_add(&set, digest_t{{r.id >> 8, r.id & 0xff}, r.id * 7, r.ttl, set.seq});
  }
  return set;
}

// The seqs of the records the set still holds, in the order it holds them.
std::vector<uint32_t> seqs(const recset_t& set) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < set.n; i++) out.push_back(set.v[i].seq);
  return out;
}

// Each row: the old and the new records, the seqs of the old records to
// delete and of the new ones to add, in the order met, and the counts.
TEST(Delta, KeepsTheRecordsThatDifferInTheOrderMet) {
  struct row {
    const char* name;
    std::vector<rec> old, fresh;
    std::vector<uint32_t> dels, adds;
    size_t oldrecords, deleted;
  };
  // In "a record given twice is one", record 3 sits at seqs 1 and 3, but only seq 1 is to be
  // deleted: the first place a repeated record is met stands for it. In "two TTLs become one", old
  // record 4 at TTLs 60 and 90 counts as one old record that is deleted and added again.
  const row rows[] = {
      {"identical", {{1, 60}, {2, 60}}, {{2, 60}, {1, 60}}, {}, {}, 2, 0},
      {"both empty", {}, {}, {}, {}, 0, 0},
      {"one removed", {{1, 60}, {2, 60}, {3, 60}}, {{1, 60}, {3, 60}}, {2}, {}, 3, 1},
      {"one added", {{1, 60}}, {{5, 60}, {1, 60}}, {}, {1}, 1, 0},
      {"a new TTL: delete and add, not counted as deleted",
       {{1, 60}, {2, 60}}, {{1, 60}, {2, 3600}}, {2}, {2}, 2, 0},
      {"renamed: another record", {{0x101, 60}}, {{0x102, 60}}, {1}, {1}, 1, 1},
      {"a record given twice is one, deleted once", {{3, 60}, {1, 60}, {3, 60}}, {{1, 60}},
       {1}, {}, 2, 1},
      {"given twice in the new set: added once", {}, {{4, 60}, {4, 60}}, {}, {1}, 0, 0},
      {"the same TTLs given twice and once: no change", {{4, 60}, {4, 60}}, {{4, 60}}, {}, {},
       1, 0},
      {"two TTLs become one: delete, add the one", {{4, 60}, {4, 90}}, {{4, 90}}, {1}, {1},
       1, 0},
      {"everything gone", {{1, 60}, {2, 60}}, {}, {1, 2}, {}, 2, 2},
      {"order met, not order of records", {{9, 60}, {1, 60}, {5, 60}}, {{7, 60}, {2, 60}},
       {1, 2, 3}, {1, 2}, 3, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    recset_t old = set_of(r.old);
    recset_t fresh = set_of(r.fresh);
    // Works in place: both sets are cut down to the records to delete and to add.
    deltacount_t count = delta_diff(&old, &fresh);
    EXPECT_EQ(seqs(old), r.dels);
    EXPECT_EQ(seqs(fresh), r.adds);
    EXPECT_EQ(count.dels, r.dels.size());
    EXPECT_EQ(count.adds, r.adds.size());
    EXPECT_EQ(count.oldrecords, r.oldrecords);
    EXPECT_EQ(count.deleted, r.deleted);
    recset_free(&old);
    recset_free(&fresh);
  }
}

TEST(Delta, TheGuardRefusesToDeleteMoreThanHalf) {
  struct row {
    size_t oldrecords, deleted;
    bool refused;
  };
  // Exactly half passes and one more is refused: 2 of 4 and 2 of 5 pass, 3 of 4 and 3 of 5 do not.
  // An empty old set is never refused.
  const row rows[] = {{0, 0, false}, {4, 2, false}, {4, 3, true}, {5, 2, false},
                      {5, 3, true},  {1, 1, true},  {1, 0, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.deleted) + " of " + std::to_string(r.oldrecords));
    // dels mirrors deleted and adds is 0, so only the share of old records deleted varies from row
    // to row.
    EXPECT_EQ(delta_too_large({r.oldrecords, r.deleted, r.deleted, 0}), r.refused);
  }
}

// Each row: two records that are one record (same) or two.
TEST(Delta, TheDigestTellsRecordsApartByKindAddressNameAndDomainInAnyCase) {
  struct row {
    const char* name;
    bool ptr1;
    const char *addr1, *host1, *domain1;
    bool ptr2;
    const char *addr2, *host2, *domain2;
    bool same;
  };
  // "a.b" in "c." and "a" in "b.c." spell the same full name, yet they must differ, so host and
  // domain are kept apart in the digest. '@' and '`' sit 0x20 apart, one below 'A' and 'a', so a
  // case fold that is not limited to letters would merge them.
  const row rows[] = {
      {"equal", false, "2001:db8::1", "www", "example.com.", false, "2001:db8::1", "www",
       "example.com.", true},
      {"AAAA and PTR", false, "2001:db8::1", "www", "example.com.", true, "2001:db8::1", "www",
       "example.com.", false},
      {"another address", false, "2001:db8::1", "www", "example.com.", false, "2001:db8::2",
       "www", "example.com.", false},
      {"another address in the first half", false, "2001:db8:0:1::1", "www", "example.com.",
       false, "2001:db8:0:2::1", "www", "example.com.", false},
      {"another name", true, "2001:db8::1", "www", "example.com.", true, "2001:db8::1", "web",
       "example.com.", false},
      {"the same name in another zone", false, "2001:db8::1", "a.b", "c.", false,
       "2001:db8::1", "a", "b.c.", false},
      {"names in another case: one record", true, "2001:db8::1", "WWW.Lab", "Example.COM.",
       true, "2001:db8::1", "www.lab", "example.com.", true},
      {"@ and ` are no letters", false, "2001:db8::1", "a@", "example.com.", false,
       "2001:db8::1", "a`", "example.com.", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ip6_t a1{}, a2{};
    // Asserted, because a failed parse would compare two untouched zero addresses.
    ASSERT_GT(ip6fromstr(&a1, r.addr1), 0);
    ASSERT_GT(ip6fromstr(&a2, r.addr2), 0);
    digest_t d1 = digest_of(r.ptr1, &a1, r.host1, r.domain1, 60, 1);
    // TTL and seq differ from d1 on purpose: only addr and name decide which record it is.
    digest_t d2 = digest_of(r.ptr2, &a2, r.host2, r.domain2, 3600, 2);
    bool same = d1.addr[0] == d2.addr[0] && d1.addr[1] == d2.addr[1] && d1.name == d2.name;
    EXPECT_EQ(same, r.same);
    EXPECT_EQ(d1.ttl, 60u);
    EXPECT_EQ(d2.seq, 2u);
  }
}

}  // namespace
