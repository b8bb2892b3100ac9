/*
 * Checks the hand-written line and file-name writers of records.h against their printf references,
 * byte for byte and return value for return value. Inputs come from a fixed-seed generator: random
 * names, addresses, TTLs of every digit width, subnets, views and buffer sizes. Fixed tables check
 * the ip6.arpa names, PTR update lines, -z file names and rev_fname_tail. The fixture calls
 * tavrix_reset before and after each test, since the reverse test writes the global settings.bits.
 * written captures what a printer sends to a FILE as a string, so the two outputs can be compared.
 */
#include "records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "driver.h"
#include "hostfile.h"
#include "oracles.h"
#include "settings.h"

namespace {

// The hand-made line printers against their printf references, on many
// generated records: every TTL width, names of 0 to 300 characters, all
// three squeeze modes, every -b from 0 to 128, subnet numbers of every size.
class LinePrinters : public testing::Test {
 protected:
  void SetUp() override { tavrix_reset(); }
  void TearDown() override { tavrix_reset(); }

  // A fixed seed makes every run generate the same inputs, so a failure repeats exactly.
  std::mt19937_64 rng{20240611};

  // Draws len characters from the 39 of chars; the "- 1" keeps the terminator of the array from
  // being drawn.
  std::string text(size_t len) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789-._";
    std::string t;
    for (size_t i = 0; i < len; i++) t += chars[rng() % (sizeof chars - 1)];
    return t;
  }

  // Each group is zero about one time in three, otherwise a random value shifted right by 0 to 15
  // bits, so groups of every size appear. ebit is 128 three times in four, otherwise any length
  // from 0 to 128.
  ip6_t address() {
    ip6_t ip{};
    for (auto& g : ip.group) {
      // Zero groups often, so that runs of them are squeezed.
      g = rng() % 3 == 0 ? 0 : uint16_t(rng() >> (rng() % 16));
    }
    ip.ebit = rng() % 4 == 0 ? uint16_t(rng() % 129) : 128;
    ip.isset = 1;
    return ip;
  }

  // Squeeze 0 keeps the full ip6tostr text; 1 and 2 pass it through ip6squeeze with its last
  // argument false or true.
  std::string addrtext(const ip6_t& ip, int squeeze) {
    char buf[128];
    ip6tostr(buf, sizeof buf, &ip);
    if (squeeze >= 1) ip6squeeze(buf, nullptr, squeeze >= 2);
    return buf;
  }

  // 0 and, for every width of 1 to 20 digits, its smallest and largest TTL.
  static std::vector<uint64_t> ttls() {
    std::vector<uint64_t> v = {0};
    uint64_t low = 1;
    for (int w = 1; w <= 20; w++) {
      v.push_back(low);
      v.push_back(w == 20 ? UINT64_MAX : low * 10 - 1);
      // low stops at 10^19, because 10^20 does not fit in uint64_t. So width 1 adds 1 and 9, width
      // 2 adds 10 and 99, and width 20 adds 10^19 and UINT64_MAX: 41 TTLs in all.
      if (w < 20) low *= 10;
    }
    return v;
  }

  template <class F>
  static std::string written(F&& f) {
    char* data = nullptr;
    size_t size = 0;
    // The stream grows its own buffer, and data and size are valid only once fclose has run.
    FILE* fp = open_memstream(&data, &size);
    f(fp);
    fclose(fp);
    // size counts the written bytes without the terminator, so out holds exactly what the printer
    // wrote, embedded NULs included.
    std::string out(data, size);
    free(data);
    return out;
  }
};

TEST_F(LinePrinters, ForwardLinesMatchTheReference) {
  for (size_t namelen = 0; namelen <= 300; namelen++) {
    std::string name = text(namelen);
    for (uint64_t ttl : ttls()) {
      std::string addr = addrtext(address(), int(rng() % 3));
      SCOPED_TRACE("name of " + std::to_string(namelen) + ", ttl " + std::to_string(ttl) +
                   ", " + addr);
      EXPECT_EQ(written([&](FILE* fp) { print_forward(fp, name.c_str(), ttl, addr.c_str()); }),
                written([&](FILE* fp) {
                  print_forward_reference(fp, name.c_str(), ttl, addr.c_str());
                }));
    }
  }
}

TEST_F(LinePrinters, ReverseLinesMatchTheReference) {
  std::vector<uint64_t> all_ttls = ttls();
  for (int bits = 0; bits <= 128; bits++) {
    // print_rev_dns reads the global settings.bits to decide how many nibbles form the owner, so
    // it must be set before each printer runs.
    settings.bits = bits;
    for (int n = 0; n < 40; n++) {
      ip6_t ip = address();
      // A full-length address; print_rev_dns takes the split as a separate argument.
      ip.ebit = 128;
      std::string name = text(rng() % 301);
      std::string origin = text(rng() % 301) + ".";
      uint64_t ttl = all_ttls[rng() % all_ttls.size()];
      // Every fourth record has subnet 0, which must give a line with no subnet number; the rest
      // cover subnets of every size.
      unsigned long subnet = n % 4 == 0 ? 0 : (unsigned long)(rng() >> (rng() % 64));
      // The split nibble follows the prefix bits: -b 64 gives 16, so the owner takes nibbles 31
      // down to 16.
      int split = bits / 4;
      SCOPED_TRACE("bits " + std::to_string(bits) + ", name of " +
                   std::to_string(name.size()) + ", origin of " +
                   std::to_string(origin.size()) + ", ttl " + std::to_string(ttl) +
                   ", subnet " + std::to_string(subnet));
      EXPECT_EQ(written([&](FILE* fp) {
                  print_rev_dns(fp, &ip, split, ttl, name.c_str(), origin.c_str(), subnet);
                }),
                written([&](FILE* fp) {
                  print_rev_dns_reference(fp, &ip, split, ttl, name.c_str(), origin.c_str(),
                                          subnet);
                }));
    }
  }
}

TEST_F(LinePrinters, UpdateLinesMatchTheReference) {
  for (size_t ownerlen = 0; ownerlen <= 300; ownerlen++) {
    std::string owner = text(ownerlen);
    for (uint64_t ttl : ttls()) {
      for (int type : {int(GEN_UPDATE_ADD), int(GEN_UPDATE_DEL)}) {
        std::string addr = addrtext(address(), 2);
        // The null address is the delete of the whole AAAA set, tried with both types.
        for (const char* a : {addr.c_str(), static_cast<const char*>(nullptr)}) {
          SCOPED_TRACE("owner of " + std::to_string(ownerlen) + ", ttl " +
                       std::to_string(ttl) + ", type " + std::to_string(type) +
                       (a ? ", " + addr : ", no address"));
          // An owner of 300 with a 20-digit TTL and an address of at most 127 makes at most 470
          // characters, so these lines are never cut and the full text is compared.
          char fast[1024];
          char ref[1024];
          int nf = format_update(fast, sizeof fast, type, owner.c_str(), ttl, a);
          int nr = format_update_reference(ref, sizeof ref, type, owner.c_str(), ttl, a);
          EXPECT_EQ(nf, nr);
          EXPECT_STREQ(fast, ref);
        }
      }
    }
  }
}

TEST_F(LinePrinters, FileNamesMatchTheReference) {
  std::vector<std::string> views = {"", "none", "*", "internal"};
  for (size_t len : {15u, 100u, 240u, 250u, 260u}) views.push_back(text(len));
  // The loop runs one past the list so that a null view is tried too.
  for (size_t v = 0; v <= views.size(); v++) {
    const char* view = v < views.size() ? views[v].c_str() : nullptr;
    // The lengths around 250 straddle the 255-byte buffer: with no view, "zkd." plus 250 is 254
    // characters and fits, while 251 gives 255, which is cut and returns 255.
    for (size_t domainlen : {0u, 1u, 12u, 200u, 240u, 248u, 249u, 250u, 251u, 300u}) {
      std::string domain = text(domainlen);
      SCOPED_TRACE(std::string("view ") + (view ? view : "(none)") + ", domain of " +
                   std::to_string(domainlen));
      char fast[255];
      char ref[255];
      int nf = format_fwd_fname(fast, sizeof fast, view, domain.c_str());
      EXPECT_EQ(nf, format_fwd_fname_reference(ref, sizeof ref, view, domain.c_str()));
      EXPECT_STREQ(fast, ref);
    }
    // Widths past the digits a subnet needs check the padding to a minimum width.
    for (int width = 0; width <= 33; width++) {
      for (int n = 0; n < 8; n++) {
        unsigned long subnet = n == 0 ? 0 : (unsigned long)(rng() >> (rng() % 64));
        SCOPED_TRACE(std::string("view ") + (view ? view : "(none)") + ", width " +
                     std::to_string(width) + ", subnet " + std::to_string(subnet));
        char fast[255];
        char ref[255];
        int nf = format_rev_fname(fast, sizeof fast, view, width, subnet);
        EXPECT_EQ(nf, format_rev_fname_reference(ref, sizeof ref, view, width, subnet));
        EXPECT_STREQ(fast, ref);
      }
    }
  }
}

// The -R line against its printf form: every -b, host names with and
// without their final dot, of 0 to 300 characters.
TEST_F(LinePrinters, PtrLinesMatchTheReference) {
  for (int bits = 0; bits <= 128; bits++) {
    for (int n = 0; n < 20; n++) {
      ip6_t ip = address();
      ip.ebit = 128;
      // Alternate hosts have and lack the final dot, which print_ptr must supply only when
      // missing.
      std::string host = text(rng() % 301) + (n % 2 == 0 ? "." : "");
      char numeric[128];
      ip6tosqueezedstr(numeric, sizeof numeric, &ip, 1);
      SCOPED_TRACE("bits " + std::to_string(bits) + ", host of " +
                   std::to_string(host.size()) + ", " + numeric);
      EXPECT_EQ(written([&](FILE* fp) { print_ptr(fp, &ip, bits, host.c_str(), numeric); }),
                written([&](FILE* fp) {
                  print_ptr_reference(fp, &ip, bits, host.c_str(), numeric);
                }));
    }
  }
}

// The ip6.arpa. names of update mode: the PTR owner (all 32 nibbles) and
// the reverse zone of a split; and the PTR update lines, with the
// separators of the AAAA update lines.
TEST(UpdateNames, ArpaNamesAndPtrUpdateLines) {
  ip6_t ip{};
  // Stops the test if parsing fails, since every row below depends on this address.
  ASSERT_GT(ip6fromstr(&ip, "2001:db8:0:1:211:22ff:fe33:4455"), 0);
  struct row {
    int count;
    const char* name;
  } rows[] = {
      {32, "5.5.4.4.3.3.e.f.f.f.2.2.1.1.2.0.1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa."},
      {16, "1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa."},
      {12, "0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa."},
      {1, "2.ip6.arpa."},
      {0, "ip6.arpa."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.count);
    char buf[ARPA_NAME_MAX];
    EXPECT_STREQ(format_arpa_name(buf, &ip, r.count), r.name);
  }
  // One byte beyond UPDATE_LINE_MAX, so a line of the longest length would still not be cut.
  char line[UPDATE_LINE_MAX + 1];
  int n = format_ptr_update(line, sizeof line, GEN_PTR_ADD, "o.ip6.arpa.", 3600, "www.example.");
  EXPECT_STREQ(line, "update add o.ip6.arpa. \t3600\tIN PTR www.example.\n");
  EXPECT_EQ(n, int(strlen(line)));
  n = format_ptr_update(line, sizeof line, GEN_PTR_DEL, "o.ip6.arpa.", 3600, "www.example.");
  // A delete carries no TTL, so the two tabs around it stay adjacent.
  EXPECT_STREQ(line, "update del o.ip6.arpa. \t\tIN PTR www.example.\n");
  EXPECT_EQ(n, int(strlen(line)));
}

// The -z file names: the head of the view, the reverse zone of the split
// without its final dot; and the head found again in a name.
TEST(ZoneFileNames, NamesAndTheirHeads) {
  ip6_t ip{};
  ASSERT_GT(ip6fromstr(&ip, "2001:db8:0:1:211:22ff:fe33:4455"), 0);
  struct row {
    const char* view;
    int count;
    const char* name;
  } rows[] = {
      {"external", 12, "zkr_external.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa"},
      {nullptr, 16, "zkr.1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa"},
      {"none", 1, "zkr.2.ip6.arpa"},
      {"", 0, "zkr.ip6.arpa"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    char buf[255];
    // The buffer is large enough here, so the returned length is that of the whole name.
    EXPECT_EQ(format_revzone_fname(buf, sizeof buf, r.view, &ip, r.count), int(strlen(r.name)));
    EXPECT_STREQ(buf, r.name);
    const char* tail = rev_fname_tail(buf, r.view);
    ASSERT_NE(tail, nullptr);
    // A usable view makes the head "zkr_" plus the view plus ".", which is 5 + its length
    // ("external": 13); otherwise the head is "zkr.", 4 characters.
    EXPECT_EQ(tail, buf + (r.view != nullptr && r.view[0] != '\0' && strcmp(r.view, "none") != 0
                               ? 5 + strlen(r.view)
                               : 4));
  }
  struct tailrow {
    const char* name;
    const char* view;
    const char* tail;  // null: not a reverse file of the view
  } tails[] = {
      {"zkr_internal.0001", "internal", "0001"},
      {"zkr_internal.0001", nullptr, nullptr},
      {"zkr.0001", "internal", nullptr},
      {"zkr.0001", nullptr, "0001"},
      {"zkr_internals.0001", "internal", nullptr},
      {"zkr_intern.0001", "internal", nullptr},
      {"zkd_internal.example.com.", "internal", nullptr},
      {"zkr_internal", "internal", nullptr},
      {"zkr.", "none", ""},
  };
  for (const auto& r : tails) {
    SCOPED_TRACE(std::string(r.name) + " of view " + (r.view ? r.view : "(none)"));
    const char* tail = rev_fname_tail(r.name, r.view);
    if (r.tail == nullptr)
      EXPECT_EQ(tail, nullptr);
    else
      EXPECT_STREQ(tail, r.tail);
  }
}

// Buffers too small for the text: the line and the file names are cut and
// terminated as snprintf cuts them, and the whole length is returned.
TEST_F(LinePrinters, SmallBuffersAreCutAsSnprintfCutsThem) {
  // A 255-character owner with the 20-digit UINT64_MAX TTL makes a line long enough to be cut at
  // every size tried.
  std::string owner = text(255);
  std::string addr = addrtext(address(), 2);
  std::string view = text(20);
  std::string domain = text(60);
  // Sizes run from 0, where nothing may be written, to one past the longest line, so every cut
  // point is covered.
  for (size_t size = 0; size <= UPDATE_LINE_MAX + 1; size++) {
    SCOPED_TRACE("size " + std::to_string(size));
    // The '#' fill beyond the terminator must stay equal in both strings, which catches any byte
    // written past the cut or at size 0.
    std::string fast(UPDATE_LINE_MAX + 8, '#');
    std::string ref(UPDATE_LINE_MAX + 8, '#');
    for (int type : {int(GEN_UPDATE_ADD), int(GEN_UPDATE_DEL)}) {
      EXPECT_EQ(format_update(fast.data(), size, type, owner.c_str(), UINT64_MAX, addr.c_str()),
                format_update_reference(ref.data(), size, type, owner.c_str(), UINT64_MAX,
                                        addr.c_str()));
      EXPECT_EQ(fast, ref);
    }
    EXPECT_EQ(format_fwd_fname(fast.data(), size, view.c_str(), domain.c_str()),
              format_fwd_fname_reference(ref.data(), size, view.c_str(), domain.c_str()));
    EXPECT_EQ(fast, ref);
    EXPECT_EQ(format_rev_fname(fast.data(), size, view.c_str(), 20, 0xabcdefUL),
              format_rev_fname_reference(ref.data(), size, view.c_str(), 20, 0xabcdefUL));
    EXPECT_EQ(fast, ref);
  }
}

}  // namespace
