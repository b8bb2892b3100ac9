/*
 * Tests of scanserials: each case writes zone text to a temporary file, scans it and compares the
 * code returned with every record found, written as offset, digit count, width and value. One
 * table covers the forms an SOA line may take and the texts that must yield no serial. The other
 * tests cover taking the first record or every one, the SOA_MAX limit, and what sawsoa reports.
 */
#include "soascan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the scan over text; returns its code and, through found, each
// record as "offset:digits:width:value" (the width counts the white space
// after the digits).
int scan_text(const std::string& text, bool all, std::vector<std::string>* found,
              bool* sawsoa = nullptr) {
  FILE* fp = tmpfile();
  EXPECT_NE(fp, nullptr);
  EXPECT_EQ(fwrite(text.data(), 1, text.size(), fp), text.size());
  // After fwrite the stream stands at its end, and scanserials needs it at the start of the file.
  rewind(fp);
  soascan_t scan;
  int rc = scanserials(fp, &scan, all);
  fclose(fp);
  found->clear();
  for (int i = 0; i < scan.count; i++) {
    const soaserial_t& s = scan.soa[i];
    // Example: in "@ IN SOA ns. hm. 7 1 2 3 4" the 7 is at offset 17 and has one digit. Its width
    // is 2 because the blank after it counts.
    found->push_back(std::to_string(s.start) + ":" + std::to_string(s.digits) + ":" +
                     std::to_string(s.width) + ":" + std::to_string(s.value));
  }
  if (sawsoa != nullptr) *sawsoa = scan.sawsoa;
  return rc;
}

TEST(ScanSerials, FindsTheSerialOfEveryFormOfSoaLine) {
  struct row {
    const char* what;
    std::string text;
    int rc;
    std::vector<std::string> found;
  } rows[] = {
      {"class and type", "@ IN SOA ns. hm. 7 1 2 3 4\n", 0, {"17:1:2:7"}},
      {"a TTL before the class", "@ 3600 IN SOA ns. hm. 42 1 2 3 4\n", 0, {"22:2:3:42"}},
      {"the class before a TTL", "@ IN 1h SOA ns. hm. 42 1 2 3 4\n", 0, {"20:2:3:42"}},
      {"no class", "@ 3600 SOA ns. hm. 42 1 2 3 4\n", 0, {"19:2:3:42"}},
      {"the parenthesis against the mailbox", "@ IN SOA ns. hm.(7 1 2 3 4)\n", 0, {"17:1:2:7"}},
      {"no owner, class in any case", "\tiN sOa ns. hm. 5 1 2 3 4\n", 0, {"16:1:2:5"}},
      {"the serial on the next line, after a comment",
       "@ IN SOA ns. hm. ( ; soa\n  2024010101 ; serial\n 1 2 3 4 )\n", 0,
       {"27:10:11:2024010101"}},
      {"another class is not ours", "@ CH SOA ns. hm. 7 1 2 3 4\n", SI_EEOF, {}},
      {"soa as the data of another type", "@ IN TXT soa 7\n", SI_EEOF, {}},
      {"a directive", "$ORIGIN soa.\n", SI_EEOF, {}},
      {"an SOA line with nothing after it", "@ IN SOA\n", SI_EEOF, {}},
      {"a comment after the mailbox, a number on the next line",
       "@ IN SOA ns. hm. ; c\n1 IN PTR x.\n", SI_EEOF, {}},
      {"no number where the serial belongs", "@ IN SOA ns. hm. x 1 2 3 4\n", SI_ENOSERIAL,
       {}},
      {"digits that run into other text", "@ IN SOA ns. hm. 12ab 1 2 3 4\n", SI_ENOSERIAL, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<std::string> found;
    // Every row scans with all set, so a row would show any SOA line beyond the first that the
    // text holds.
    EXPECT_EQ(scan_text(r.text, true, &found), r.rc);
    EXPECT_EQ(found, r.found);
  }
}

TEST(ScanSerials, TakesTheFirstRecordOrEveryOne) {
  // An AXFR dump holds the SOA record first and last.
  const std::string axfr =
      "example. 3600 IN SOA ns. hm. 11 1 2 3 4\n"
      "www.example. 3600 IN AAAA 2001:db8::1\n"
      "example. 3600 IN SOA ns. hm. 11 1 2 3 4\n";
  std::vector<std::string> found;
  EXPECT_EQ(scan_text(axfr, false, &found), 0);
  EXPECT_EQ(found, (std::vector<std::string>{"29:2:3:11"}));
  EXPECT_EQ(scan_text(axfr, true, &found), 0);
  EXPECT_EQ(found, (std::vector<std::string>{"29:2:3:11", "107:2:3:11"}));

  std::string many;
  // The loop runs from 0 to SOA_MAX, giving SOA_MAX + 1 records, one more than soascan_t has room
  // for.
  for (int i = 0; i <= SOA_MAX; i++) many += "@ IN SOA ns. hm. 1 1 2 3 4\n";
  EXPECT_EQ(scan_text(many, true, &found), SI_ETOOMANY);
}

TEST(ScanSerials, TellsAnSoaLineWithoutSerialFromNone) {
  std::vector<std::string> found;
  // sawsoa starts true, so the check that follows can only pass if the scan clears it.
  bool sawsoa = true;
  EXPECT_EQ(scan_text("@ IN A 192.0.2.1\n", true, &found, &sawsoa), SI_EEOF);
  EXPECT_FALSE(sawsoa);
  // Both texts give SI_EEOF; only sawsoa tells an SOA line without a serial from no SOA line at
  // all.
  EXPECT_EQ(scan_text("@ IN SOA ns. hm.\n", true, &found, &sawsoa), SI_EEOF);
  EXPECT_TRUE(sawsoa);
}

}  // namespace
