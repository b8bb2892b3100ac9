/*
 * Drives the conflict checker as a host-file reader would: conflict_line for each host line, then
 * conflict_forward or conflict_address for each record, then conflict_endline with the entries and
 * scope bits the line used. Stderr is captured around each line and compared with the exact
 * warning text expected, an empty string meaning none. Each row starts from tavrix_reset and
 * builds fresh prefix and scope tables, so rows never see each other's hosts. The second test puts
 * three scopes on one prefix to show which views, and which reverse setting, make two lines or two
 * domains conflict.
 */
#include "conflict.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "scope.h"
#include "settings.h"

namespace {

// Sets only the name, its length and isset; every other field stays zero. strcpy copies the name
// into h.name, so test names must fit there.
host_t host_named(const char* name) {
  host_t h{};
  strcpy(h.name, name);
  h.namelen = strlen(name);
  h.isset = 1;
  return h;
}

// The address of host ID ::last in subnet 1 under prefix-list entry i.
ip6_t address(int i, uint16_t last) {
  // The entry's prefix with subnet 1 in group 3 and the host ID in group 7; sbit 0 and ebit 128
  // make it a whole address. Example: entry 2 (2001:db8:2::/48) with last 1 gives 2001:db8:2:1::1,
  // the address in the warnings.
  ip6_t a = *prfxget(i)->prefix;
  a.group[3] = 1;
  a.group[7] = last;
  a.sbit = 0;
  a.ebit = 128;
  return a;
}

// The prefix list of the rows: 0 and 1 in the views internal and external
// (their scopes in and out), 2 and 3 without scope, 4 of another length.
void prefixes() {
  // Put in this order so that indices 0 to 4 match the bits of the rows' entries masks: 0xc is
  // entries 2 and 3, 0x10 is the /56 entry.
  for (const char* text : {"2001:db8::/48", "2001:db8:1::/48", "2001:db8:2::/48",
                           "2001:db8:3::/48", "2001:db8:4::/56"}) {
    ip6_t p;
    ASSERT_GT(ip6fromstr(&p, text), 0);
    prfxput(&p, 0);
  }
  ip6_t p;
  ASSERT_GT(ip6fromstr(&p, "2001:db8::/48"), 0);
  // Entry 0 gets scope in and entry 1 gets scope out; entries 2 to 4 get none.
  scopeput("in", "internal", "int.example.com.", &p);
  ASSERT_GT(ip6fromstr(&p, "2001:db8:1::/48"), 0);
  scopeput("out", "external", "example.com.", &p);
}

// A step's entries is a mask of prefix-list indices, its ttl is in seconds with 0 for none, and
// its warning is the whole stderr expected from that line.
TEST(Conflicts, AreWarnedOfNamingBothLinesWhenTheLinesShareAnEntryOrAnOwner) {
  struct step {
    const char* file;
    int line;
    const char* host;
    uint16_t addr;
    unsigned entries;
    uint64_t ttl;
    const char* warning;
  };
  struct row {
    const char* name;
    std::vector<step> steps;
  } rows[] = {
      {"one address, two names, warned once for two entries",
       {{"hosts", 2, "www", 1, 0xc, 0, ""},
        {"hosts", 5, "web", 1, 0xc, 0,
         "hosts line 5: the address 2001:db8:2:1::1 of host web is also given to another host "
         "name in hosts line 2\n"}}},
      {"the address under the entry both lines have",
       {{"hosts", 2, "www", 1, 0x9, 0, ""},
        {"hosts", 3, "web", 1, 0xc, 0,
         "hosts line 3: the address 2001:db8:3:1::1 of host web is also given to another host "
         "name in hosts line 2\n"}}},
      {"the same host ID in entries of their own, or of another length",
       {{"hosts", 2, "www", 1, 0x1, 0, ""},
        {"hosts", 3, "web", 1, 0x2, 0, ""},
        {"hosts", 4, "ftp", 1, 0x10, 0, ""}}},
      {"one name, two addresses",
       {{"hosts", 2, "mail", 1, 0xc, 3600, ""}, {"hosts", 3, "mail", 2, 0xc, 3600, ""}}},
      {"one name, two TTLs, over two files",
       {{"a", 4, "mail", 1, 0x4, 3600, ""},
        {"b", 1, "mail", 2, 0x8, 300,
         "b line 1: mail.example.com. has TTL 300 here and TTL 3600 in a line 4\n"}}},
      {"a TTL against none",
       {{"hosts", 1, "mail", 1, 0x4, 0, ""},
        {"hosts", 9, "mail", 2, 0x4, 60,
         "hosts line 9: mail.example.com. has TTL 60 here and no TTL in hosts line 1\n"}}},
      {"one name, two TTLs in two views, then again in one",
       {{"hosts", 1, "mail", 1, 0x1, 3600, ""},
        {"hosts", 2, "mail", 2, 0x2, 300, ""},
        {"hosts", 3, "mail", 3, 0x1, 60,
         "hosts line 3: mail.int.example.com. in view internal has TTL 60 here and TTL 3600 "
         "in hosts line 1\n"}}},
      {"a later line is checked against every earlier line of its address",
       {{"hosts", 1, "www", 1, 0x1, 0, ""},
        {"hosts", 2, "web", 1, 0x2, 0, ""},
        {"hosts", 3, "www", 1, 0x2, 0,
         "hosts line 3: the address 2001:db8:1:1::1 of host www is also given to another host "
         "name in hosts line 2\n"}}},
      {"a later line is checked against every earlier TTL of its name",
       {{"hosts", 1, "mail", 1, 0x1, 3600, ""},
        {"hosts", 2, "mail", 2, 0x2, 300, ""},
        {"hosts", 3, "mail", 3, 0x2, 3600,
         "hosts line 3: mail.example.com. in view external has TTL 3600 here and TTL 300 in "
         "hosts line 2\n"}}},
      {"names that differ in case are one name, over the words of a long name",
       {{"hosts", 1, "Workstation-12.Floor3", 1, 0x4, 3600, ""},
        {"hosts", 2, "workstation-12.FLOOR3", 2, 0x4, 300,
         "hosts line 2: workstation-12.FLOOR3.example.com. has TTL 300 here and TTL 3600 in hosts "
         "line 1\n"},
        {"hosts", 3, "WORKSTATION-12.floor3", 2, 0x4, 300,
         "hosts line 3: WORKSTATION-12.floor3.example.com. has TTL 300 here and TTL 3600 in hosts "
         "line 1\n"}}},
      {"case and nothing else: @ [ ` { are not letters",
       {{"hosts", 1, "a@[", 1, 0x4, 0, ""}, {"hosts", 2, "a`{", 1, 0x4, 0,
         "hosts line 2: the address 2001:db8:2:1::1 of host a`{ is also given to another host "
         "name in hosts line 1\n"}}},
      {"a file read twice starts its lines again",
       {{"hosts", 1, "a", 1, 0x4, 0, ""},
        {"hosts", 2, "b", 2, 0x4, 0, ""},
        {"hosts", 1, "b", 1, 0x4, 0,
         "hosts line 1: the address 2001:db8:2:1::1 of host b is also given to another host "
         "name in hosts line 1\n"}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tavrix_reset();
    prefixes();
    for (const auto& s : r.steps) {
      SCOPED_TRACE(s.line);
      host_t h = host_named(s.host);
      // Captured before conflict_line so that anything printed by any call for the line is caught,
      // though the warnings come out at conflict_endline.
      testing::internal::CaptureStderr();
      conflict_line(s.file, s.line, &h);
      // One forward record per set bit. Example: 0x9 gives entries 0 and 3, and the warning of the
      // second row names 2001:db8:3:1::1, the address under entry 3, which both lines have.
      for (int i = 0; i < prfxcount(); i++) {
        if (!(s.entries >> i & 1)) continue;
        ip6_t full = address(i, s.addr);
        conflict_forward(prfxget(i)->prefix, &full, &h, s.ttl);
      }
      offered_t offered{s.entries, 0};
      for (int i = 0; i < prfxcount(); i++) {
        if (!(s.entries >> i & 1)) continue;
        const prfx_t* e = prfxget(i);
        // The first scope of the entry, or CONFLICT_NOSCOPE for an entry without one; for entries
        // 0 and 1 that is the bit of in or of out.
        offered.scopes |= e->nscope > 0 ? conflict_scopebit(e->scope[0]) : CONFLICT_NOSCOPE;
      }
      conflict_endline(offered);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), s.warning);
    }
  }
  // Cleared again so that tests run after this one start with empty tables.
  tavrix_reset();
}

TEST(Conflicts, OfAddressesAreThoseOfOneReverseZoneInOneView) {
  // One prefix, three scopes on it: two views, and a second domain in the
  // first view.
  struct step {
    int line;
    const char* host;
    // Bit 0 is in, bit 1 is out and bit 2 is lab, in the order of the scopeput calls; so 0x5 is in
    // and lab, two domains of view internal.
    unsigned scopes;  // by place in the scope table
    const char* warning;
  };
  struct row {
    const char* name;
    int reverse;
    std::vector<step> steps;
  } rows[] = {
      {"one address in two views is no conflict",
       1,
       {{1, "pc", 0x1, ""}, {2, "pub", 0x2, ""}}},
      {"one address in a view both lines have is one",
       1,
       {{1, "www", 0x3, ""},
        {2, "web", 0x2,
         "hosts line 2: the address 2001:db8:0:1::1 of host web is also given to another host "
         "name in hosts line 1\n"}}},
      {"two domains of one view give two PTR records",
       1,
       {{1, "ns", 0x5,
         "hosts line 1: the address 2001:db8:0:1::1 of host ns gets two PTR records in view "
         "internal, to ns.example.com. (scope in) and ns.lab.example.com. (scope lab)\n"}}},
      {"two domains of two views give none",
       1,
       {{1, "ns", 0x6, ""}}},
      {"without reverse records, two domains of one view are no conflict",
       0,
       {{1, "ns", 0x5, ""}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tavrix_reset();
    // Set before the steps run; with 0, the row with 0x5 expects no PTR warning, though it has the
    // same scopes as the row that does.
    settings.reverse = r.reverse;
    ip6_t p;
    ASSERT_GT(ip6fromstr(&p, "2001:db8::/48"), 0);
    prfxput(&p, 0);
    scopeput("in", "internal", "example.com.", &p);
    scopeput("out", "external", "example.com.", &p);
    scopeput("lab", "internal", "lab.example.com.", &p);
    for (const auto& s : r.steps) {
      SCOPED_TRACE(s.line);
      host_t h = host_named(s.host);
      testing::internal::CaptureStderr();
      conflict_line("hosts", s.line, &h);
      ip6_t full = address(0, 1);
      // conflict_address once per set bit, each time with the same address, so 0x3 checks the
      // address twice for one line.
      for (int k = 0; k < scopecount(); k++)
        if (s.scopes >> k & 1) conflict_address(prfxget(0)->prefix, &full, &h);
      // Entry 0 is the only prefix, so the entries mask is always 0x1 and only the scope bits
      // differ between rows.
      conflict_endline({0x1, s.scopes});
      EXPECT_EQ(testing::internal::GetCapturedStderr(), s.warning);
    }
  }
  tavrix_reset();
}

}  // namespace
