/*
 * Checks serialinc with GoogleTest, mostly as tables of rows that each run through the same
 * assertions under SCOPED_TRACE. The SerialincTest fixture gives each test its own folder under
 * /tmp, writes zone files there through writefile, and removes them and the folder afterwards.
 * Time zone changes are undone so that time-stamp readings stay fixed to UTC. Cookie streams built
 * with fopencookie stand in for files whose writes or closes fail. runmain drives serialinc_main
 * with a fixed clock and captures standard error for exact comparison.
 */
#include "serialinc.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 2026-03-04 12:00:00 UTC, the "now" of the tests.
constexpr time_t NOW = 1772625600;

// Sets a time zone for one test and puts UTC back afterwards.
void settz(const char* tz) {
  // Overwrites any TZ already set; tzset makes localtime, which printserial uses, read the new
  // zone at once.
  setenv("TZ", tz, 1);
  tzset();
}

// Each test gets a fresh folder from mkdtemp; every file made through writefile is noted in made,
// so that TearDown can empty the folder before rmdir, which fails on a folder that still holds
// anything.
class SerialincTest : public testing::Test {
 protected:
  void SetUp() override {
    // UTC before anything runs, so that a time-stamp reading does not depend on the host's zone.
    settz("UTC");
    char tmpl[] = "/tmp/serialinc_test.XXXXXX";
    // mkdtemp replaces the XXXXXX in tmpl in place, so tmpl then holds the created folder's name;
    // a failure stops the test here.
    ASSERT_NE(mkdtemp(tmpl), nullptr) << strerror(errno);
    dir = tmpl;
  }
  void TearDown() override {
    // A row that switched to another zone (EST5) leaves no trace for the next test.
    settz("UTC");
    // Only noted files are removed; a file no test noted, such as a temporary left behind, would
    // keep rmdir from removing the folder.
    for (const std::string& path : made) unlink(path.c_str());
    rmdir(dir.c_str());
  }

  std::string writefile(const std::string& name, const std::string& content) {
    std::string path = dir + "/" + name;
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned; binary mode keeps CR LF bytes as written.
    std::ofstream(path, std::ios::binary) << content;
    made.push_back(path);
    return path;
  }

  // Reads every byte through rdbuf, so comparisons also see carriage returns and a missing last
  // line break.
  static std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir;
  std::vector<std::string> made;
};

// Everything written to a stream, read back from a temporary file.
std::string contents(FILE* fp) {
  // rewind goes back to the start after the writes and clears the stream's error indicator, so
  // everything written is read back.
  std::string text;
  rewind(fp);
  int c;
  while ((c = getc(fp)) != EOF) text += static_cast<char>(c);
  return text;
}

// Rows sit on both sides of each boundary: 1136069999 and 1136070000 around SERIAL_TIME_FIRST,
// 2006010100 and 2006010101 around SERIAL_DATE_FIRST, with ULONG_MAX still a date.
TEST(SerialStyle, ClassifiesByValue) {
  struct Row {
    serial_t serial;
    char style;
  } rows[] = {
      {0, 'i'},
      {1136069999, 'i'},
      {1136070000, 's'},
      {2006010100, 's'},
      {2006010101, 'd'},
      {ULONG_MAX, 'd'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.serial);
    EXPECT_EQ(serialstyle(row.serial), row.style);
  }
}

// Digits stop at the first other character, so "2024010101x" consumes 10; "18446744073709551615"
// is ULONG_MAX and consumes 20, while one more makes appenddigit fail and the whole number counts
// as none; a sign or leading blank consumes nothing.
TEST(SerialFromStr, TakesDigitsOnly) {
  struct Row {
    const char* text;
    int consumed;
    serial_t value;
  } rows[] = {
      {"5", 1, 5},
      {"2024010101x", 10, 2024010101},
      {"007", 3, 7},
      {"18446744073709551615", 20, ULONG_MAX},
      {"18446744073709551616", 0, 0},
      {"", 0, 0},
      {"-1", 0, 0},
      {"+1", 0, 0},
      {" 1", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    serial_t value = 0;
    EXPECT_EQ(serialfromstr(row.text, &value), row.consumed);
    // Where nothing is consumed value stays 0, as serialfromstr writes *pserial only after a
    // complete number, which the overflow row also shows.
    EXPECT_EQ(value, row.value);
  }
}

// The name fills 30 columns and a tab and is never cut; the serial is right-aligned in 10. A date
// is read by division: 99999999999 / 1000000 gives 99999, then 99 for month, day and version. EST5
// shows the same time stamp five hours earlier with -0500.
TEST_F(SerialincTest, PrintSerialWritesOneLine) {
  struct Row {
    const char* what;
    const char* tz;
    const char* name;
    serial_t serial;
    const char* line;
  } rows[] = {
      {"counter without name", "UTC", nullptr, 41, "        41\n"},
      {"empty name is no name", "UTC", "", 1136069999, "1136069999\n"},
      {"first time stamp", "UTC", nullptr, 1136070000, "1136070000\tDec 31 2005 23:00:00 +0000\n"},
      {"last time stamp", "UTC", nullptr, 2006010100, "2006010100\tJul 26 2033 17:01:40 +0000\n"},
      {"time stamp in local time", "EST5", nullptr, 1136070000,
       "1136070000\tDec 31 2005 18:00:00 -0500\n"},
      {"first date", "UTC", nullptr, 2006010101, "2006010101\t2006-01-01 Version 01\n"},
      {"date with file name", "UTC", "db.example", 2024010105,
       "db.example                    \t2024010105\t2024-01-01 Version 05\n"},
      {"name longer than the column", "UTC", "zones/db.a-rather-long-zone-name", 7,
       "zones/db.a-rather-long-zone-name\t         7\n"},
      {"eleven digits", "UTC", nullptr, 99999999999, "99999999999\t99999-99-99 Version 99\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    settz(row.tz);
    // tmpfile gives a real stream to read back; each row gets its own and closes it.
    FILE* out = tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(printserial(out, row.name, row.serial), 0);
    EXPECT_EQ(contents(out), row.line);
    fclose(out);
  }
}

// A counter adds one; a time stamp becomes the larger of itself and now, plus one; a date becomes
// the larger of itself and today's number times 100, plus one. For "old date": today's 2026030400
// exceeds 2024010105, so 2026030401. Version 99 plus one carries into the day digits: 2026030500.
// ULONG_MAX stays ULONG_MAX.
TEST(NewSerial, FollowsTheStyle) {
  struct Row {
    const char* what;
    serial_t old;
    time_t now;
    serial_t serial;
  } rows[] = {
      {"counter", 41, NOW, 42},
      {"counter into time stamps", 1136069999, NOW, 1136070000},
      {"time stamp behind the clock", 1700000000, NOW, NOW + 1},
      {"time stamp of this second", NOW, NOW, NOW + 1},
      {"time stamp ahead of the clock", 1800000000, NOW, 1800000001},
      {"old date", 2024010105, NOW, 2026030401},
      {"today's first", 2026030400, NOW, 2026030401},
      {"today's fifth", 2026030405, NOW, 2026030406},
      {"future date", 2027123199, NOW, 2027123200},
      {"version 99 rolls into the next day", 2026030499, NOW, 2026030500},
      {"last second of the year", 2026123005, 1798761599, 2026123101},
      {"saturates", ULONG_MAX, NOW, ULONG_MAX},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(newserial(row.old, row.now), row.serial);
  }
}

// The messages are compared as exact text, so changing one in incerrmsgs needs the same change
// here; incerrmsg finds them at index -code - 1.
TEST(IncErrMsg, KnowsEveryCode) {
  struct Row {
    int code;
    const char* msg;
  } rows[] = {
      {SI_ENOOPEN, "couldn't open zone file for modifying"},
      {SI_EEOF, "unexpected end of file"},
      {SI_ENOSERIAL, "no serial number found in zone file"},
      {SI_ENOSPACE, "not enough space left for serialno"},
      {SI_ECLOSE, "error on closing zone file"},
      {SI_ETOOBIG, "serial number would exceed 4294967295"},
      {SI_EWRITE, "error on positioning in or writing to zone file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_STREQ(incerrmsg(row.code), row.msg);
  }
}

const std::string longline = std::string(5000, 'x') + "\n";
// A comment longer than a piece, with what looks like an SOA record in the
// part after the first piece.
const std::string longcomment =
    ";" + std::string(4200, 'x') + " IN SOA ns. hm. 1234567890 3600 900 604800 86400\n";

// A header comment with "in" and then "SOA" and more after them.
const std::string header = "; Remember to increment the SOA serial (YYYYMMDDnn) on every change\n";

// Comment lines, n bytes in all.
std::string filler(size_t n) {
  // Adds 64-byte comment lines while 64 or more bytes remain, then one shorter line: a remainder
  // of 1 is a bare line break, 2 to 63 a semicolon, x's and a line break. filler(130) gives two
  // full lines and ";\n". The loop never adds past n, so the unsigned subtraction stays in range.
  std::string text;
  while (n - text.size() >= 64) text += ";" + std::string(62, 'x') + "\n";
  const size_t rest = n - text.size();
  if (rest == 1) text += "\n";
  if (rest > 1) text += ";" + std::string(rest - 2, 'x') + "\n";
  return text;
}

// A one-line SOA record whose type "SOA" begins at offset at of the file,
// 600 bytes after the start of its line.
std::string soaat(size_t at, const char* serial) {
  // head is 1 + 596 + 3 = 600 bytes, so the filler of at - 600 bytes puts "SOA" at offset at; at
  // must be 600 or more.
  const std::string head = "@" + std::string(596, ' ') + "IN ";
  return filler(at - head.size()) + head + "SOA ns. hm. " + serial + " 1 2 3 4\n";
}

// Both modes read the serial at the same place: print mode reads there the
// number that -u rewrites, and fails where -u finds no serial.
TEST_F(SerialincTest, IncrementRewritesTheField) {
  // Each row checks both modes on the same bytes: serial 0 means readserial must fail, and an
  // empty after means the file must not change. In "line breaks after the number", the field is
  // "41", eight line breaks and a blank, 11 bytes, so "42" and 9 blanks replace it and the size
  // stays. In "largest serial" the new serial 4294967296 passes SERIAL_MAX, giving SI_ETOOBIG.
  // With two different serials the larger 2027010105 leads, so both get 2027010106 while
  // readserial still reports the first record's.
  struct Row {
    const char* what;
    std::string before;
    serial_t serial;  // what print mode reads; 0: it fails
    int rc;
    std::string after;  // empty: the file stays as it was
  } rows[] = {
      {"serial after the parenthesis",
       "$TTL 3600\n@ IN SOA ns. hm. (\n\t2024010101 ; serial\n\t3600 )\n", 2024010101, 0,
       "$TTL 3600\n@ IN SOA ns. hm. (\n\t2026030401 ; serial\n\t3600 )\n"},
      {"parenthesis before trailing blanks and CR LF",
       "@ IN SOA ns. hm. (  \r\n 2024010101 ; serial\r\n 3600 )\r\n", 2024010101, 0,
       "@ IN SOA ns. hm. (  \r\n 2026030401 ; serial\r\n 3600 )\r\n"},
      {"in and soa inside longer words before the SOA line",
       "insoa IN A 192.0.2.1\nwww IN CNAME soa.example.\n@ IN SOA ns. hm. (\n 2024010101 )\n",
       2024010101, 0,
       "insoa IN A 192.0.2.1\nwww IN CNAME soa.example.\n@ IN SOA ns. hm. (\n 2026030401 )\n"},
      {"serial on the SOA line",
       "@ 3600 IN SOA ns. hm. 2026030405 3600 900 604800 86400\n", 2026030405, 0,
       "@ 3600 IN SOA ns. hm. 2026030406 3600 900 604800 86400\n"},
      {"serial on the SOA line, tabs",
       "@\tIN\tSOA\tns.\thm.\t41        \t3600 900 604800 86400\n", 41, 0,
       "@\tIN\tSOA\tns.\thm.\t42         3600 900 604800 86400\n"},
      {"IN SOA at the first column", "IN SOA ns. hm. (\n 2024010101 )\n", 2024010101, 0,
       "IN SOA ns. hm. (\n 2026030401 )\n"},
      {"IN SOA at the first column, serial on the line",
       "IN SOA ns. hm. 2024010101 3600 900 604800 86400\n", 2024010101, 0,
       "IN SOA ns. hm. 2026030401 3600 900 604800 86400\n"},
      {"lower-case class and type", "@ in soa ns. hm. (\n 1700000000 ; serial\n )\n",
       1700000000, 0, "@ in soa ns. hm. (\n 1772625601 ; serial\n )\n"},
      {"TTL with a unit", "@ 1D IN SOA ns. hm. 2024010101 1h 15m 1w 1h\n", 2024010101, 0,
       "@ 1D IN SOA ns. hm. 2026030401 1h 15m 1w 1h\n"},
      {"reverse zone with the serial on the SOA line and the next owner a number",
       "0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.\t      86400 IN SOA\tns1.example.com. "
       "hm.example.com. 2024010105 7200 900 1209600 3600\n"
       "0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.\t      86400 IN NS\tns1.example.com.\n",
       2024010105, 0,
       "0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.\t      86400 IN SOA\tns1.example.com. "
       "hm.example.com. 2026030401 7200 900 1209600 3600\n"
       "0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.\t      86400 IN NS\tns1.example.com.\n"},
      {"parenthesis before the serial on the SOA line",
       "@ IN SOA ns. hm. ( 2024010105 ; serial\n 7200 900 1209600 3600 )\n", 2024010105, 0,
       "@ IN SOA ns. hm. ( 2026030401 ; serial\n 7200 900 1209600 3600 )\n"},
      {"parenthesis against the serial", "@ IN SOA ns. hm. (2024010105 7200\n 900 3600 )\n",
       2024010105, 0, "@ IN SOA ns. hm. (2026030401 7200\n 900 3600 )\n"},
      {"line breaks after the number are part of the field",
       "@ IN SOA ns. hm. (\n 41\n\n\n\n\n\n\n\n 3600 )\n", 41, 0,
       "@ IN SOA ns. hm. (\n 42         3600 )\n"},
      {"serial as the file's last bytes", "@ IN SOA ns. hm. (\n4294967294", 4294967294, 0,
       "@ IN SOA ns. hm. (\n4294967295"},
      {"SOA after a line read in pieces", longline + "@ IN SOA ns. hm. (\n 2024010101 )\n",
       2024010101, 0, longline + "@ IN SOA ns. hm. (\n 2026030401 )\n"},
      {"commented-out SOA record above the real one",
       "; @ IN SOA ns. hm. 2024010101 3600 900 604800 86400\n"
       "@ IN SOA ns. hm. 2024010105 3600 900 604800 86400\n",
       2024010105, 0,
       "; @ IN SOA ns. hm. 2024010101 3600 900 604800 86400\n"
       "@ IN SOA ns. hm. 2026030401 3600 900 604800 86400\n"},
      {"comment with in and SOA above the record",
       header + "@ IN SOA ns. hm. (\n 2024010105 )\n", 2024010105, 0,
       header + "@ IN SOA ns. hm. (\n 2026030401 )\n"},
      {"comment longer than a piece", longcomment + "@ IN SOA ns. hm. (\n 2024010101 )\n",
       2024010101, 0, longcomment + "@ IN SOA ns. hm. (\n 2026030401 )\n"},
      {"quoted string with a semicolon and IN SOA in it",
       "txt IN TXT \"a; in SOA ns. hm. 1234567890 1 2\"\n@ IN SOA ns. hm. 2024010101 1 2 3 4\n",
       2024010101, 0,
       "txt IN TXT \"a; in SOA ns. hm. 1234567890 1 2\"\n@ IN SOA ns. hm. 2026030401 1 2 3 4\n"},
      {"escaped quote inside a quoted string",
       "txt IN TXT \"say \\\"in SOA ns. hm. 1234567890 1 2\\\"\"\n"
       "@ IN SOA ns. hm. 2024010101 1 2 3 4\n",
       2024010101, 0,
       "txt IN TXT \"say \\\"in SOA ns. hm. 1234567890 1 2\\\"\"\n"
       "@ IN SOA ns. hm. 2026030401 1 2 3 4\n"},
      {"comment on the line after the parenthesis", "@ IN SOA ns. hm. ( ; x\n 2024010101 )\n",
       2024010101, 0, "@ IN SOA ns. hm. ( ; x\n 2026030401 )\n"},
      {"comment line before the serial", "@ IN SOA ns. hm. (\n ; serial\n 2024010101 )\n",
       2024010101, 0, "@ IN SOA ns. hm. (\n ; serial\n 2026030401 )\n"},
      {"mailbox ending the line is no SOA line", "@ IN SOA ns. hm.\n 2024010101 )\n", 0, SI_EEOF,
       ""},
      {"no SOA record", "$TTL 3600\n@ IN NS ns.\n", 0, SI_EEOF, ""},
      {"SOA record only in a comment", "; @ IN SOA ns. hm. (\n 2024010101 )\n", 0, SI_EEOF, ""},
      {"SOA line is the last line without line break", "@ IN SOA ns. hm. 2024010101 3600", 0,
       SI_EEOF, ""},
      {"no number after the comment", "@ IN SOA ns. hm. ( ; 2024010101\n ns )\n", 0,
       SI_ENOSERIAL, ""},
      {"signed number", "@ IN SOA ns. hm. (\n -2024010101 )\n", 0, SI_ENOSERIAL, ""},
      {"narrow field", "@ IN SOA ns. hm. 41 ns 3600 900 604800 86400\n", 41, SI_ENOSPACE, ""},
      {"field one short of ten", "@ IN SOA ns. hm. (\n1        )\n", 1, SI_ENOSPACE, ""},
      {"field of exactly ten", "@ IN SOA ns. hm. (\n1         )\n", 1, 0,
       "@ IN SOA ns. hm. (\n2         )\n"},
      {"new serial wider than the field", "@ IN SOA ns. hm. (\n9999999999)\n", 9999999999,
       SI_ENOSPACE, ""},
      {"new serial filling the field, a blank after it",
       "@ IN SOA ns. hm. 999999999 7200 900 1209600 3600\n", 999999999, SI_ENOSPACE, ""},
      {"new serial filling the field, a line break after it",
       "@ IN SOA ns. hm. (\n999999999\n7200 900 1209600 3600 )\n", 999999999, SI_ENOSPACE, ""},
      {"new serial filling the field, a parenthesis after it",
       "@ IN SOA ns. hm. (\n1000000000)\n", 1000000000, 0, "@ IN SOA ns. hm. (\n1000000001)\n"},
      {"new serial filling the field, a comment after it",
       "@ IN SOA ns. hm. (\n1000000000;serial\n3600 )\n", 1000000000, 0,
       "@ IN SOA ns. hm. (\n1000000001;serial\n3600 )\n"},
      {"new serial filling the field, a number after it",
       "@ IN SOA ns. hm. (\n999999999 3600 )\n", 999999999, SI_ENOSPACE, ""},
      {"new serial leaving one blank", "@ IN SOA ns. hm. 999999999  7200 900 1209600 3600\n",
       999999999, 0, "@ IN SOA ns. hm. 1000000000 7200 900 1209600 3600\n"},
      {"largest serial", "@ IN SOA ns. hm. (\n4294967295 )\n", 4294967295, SI_ETOOBIG, ""},
      {"number beyond 64 bits", "@ IN SOA ns. hm. (\n99999999999999999999999 )\n", 0,
       SI_ENOSERIAL, ""},
      // Zones are searched 64 KiB at a time: an SOA whose type lies across
      // the end of such a piece, or whose line begins in the piece before.
      {"type across the end of a piece, first byte", soaat(65534, "2024010101"), 2024010101, 0,
       soaat(65534, "2026030401")},
      {"type across the end of a piece, second byte", soaat(65535, "2024010101"), 2024010101, 0,
       soaat(65535, "2026030401")},
      {"type at the start of the second piece", soaat(65536, "2024010101"), 2024010101, 0,
       soaat(65536, "2026030401")},
      {"type far into the file", soaat(200000, "2024010101"), 2024010101, 0,
       soaat(200000, "2026030401")},
      {"the second SOA record pieces after the first",
       "@ SOA ns. hm. 2024010101 1 2 3 4\n" + filler(140000) + "@ SOA ns. hm. 2024010101 1 2 3 4\n",
       2024010101, 0,
       "@ SOA ns. hm. 2026030401 1 2 3 4\n" + filler(140000) + "@ SOA ns. hm. 2026030401 1 2 3 4\n"},
      // Between the owner and the type: a TTL, the class, both in either
      // order, or neither; the class in any case, and IN only.
      {"class before the TTL", "@ IN 3600 SOA ns. hm. (\n 2024010101 )\n", 2024010101, 0,
       "@ IN 3600 SOA ns. hm. (\n 2026030401 )\n"},
      {"TTL without class", "@ 3600 SOA ns. hm. (\n 2024010101 )\n", 2024010101, 0,
       "@ 3600 SOA ns. hm. (\n 2026030401 )\n"},
      {"TTL with units without class, serial on the line",
       "example.com. 1h30m SOA ns. hm. 2024010101 3600 900 604800 86400\n", 2024010101, 0,
       "example.com. 1h30m SOA ns. hm. 2026030401 3600 900 604800 86400\n"},
      {"neither TTL nor class", "@ SOA ns. hm. 2024010101 3600 900 604800 86400\n", 2024010101,
       0, "@ SOA ns. hm. 2026030401 3600 900 604800 86400\n"},
      {"no owner, no class, lower-case type", "\tsoa ns. hm. (\n 2024010101 )\n", 2024010101,
       0, "\tsoa ns. hm. (\n 2026030401 )\n"},
      {"class in mixed case after a TTL in mixed case", "@ 1D In Soa ns. hm. (\n 2024010101 )\n",
       2024010101, 0, "@ 1D In Soa ns. hm. (\n 2026030401 )\n"},
      {"class CH is not ours", "@ CH SOA ns. hm. (\n 2024010101 )\n", 0, SI_EEOF, ""},
      {"class HS after a TTL is not ours", "@ 3600 HS SOA ns. hm. (\n 2024010101 )\n", 0,
       SI_EEOF, ""},
      {"class in a comment does not count", "@ 3600 ; CH\n@ SOA ns. hm. (\n 2024010101 )\n",
       2024010101, 0, "@ 3600 ; CH\n@ SOA ns. hm. (\n 2026030401 )\n"},
      {"soa as data of another type is no SOA line",
       "www IN TXT soa ns. hm. 1234567890 1 2 3 4\n@ SOA ns. hm. (\n 2024010101 )\n",
       2024010101, 0,
       "www IN TXT soa ns. hm. 1234567890 1 2 3 4\n@ SOA ns. hm. (\n 2026030401 )\n"},
      {"two TTLs are no SOA line", "@ 3600 3600 SOA ns. hm. (\n 2024010101 )\n", 0, SI_EEOF,
       ""},
      {"a directive is no SOA line", "$ORIGIN soa\n@ SOA ns. hm. (\n 2024010101 )\n",
       2024010101, 0, "$ORIGIN soa\n@ SOA ns. hm. (\n 2026030401 )\n"},
      // Every SOA record gets the same new serial, from the largest.
      {"AXFR dump: the SOA record first and last",
       "@ 3600 IN SOA ns. hm. 2024010101 3600 900 604800 86400\n@ 3600 IN NS ns.\n"
       "@ 3600 IN SOA ns. hm. 2024010101 3600 900 604800 86400\n",
       2024010101, 0,
       "@ 3600 IN SOA ns. hm. 2026030401 3600 900 604800 86400\n@ 3600 IN NS ns.\n"
       "@ 3600 IN SOA ns. hm. 2026030401 3600 900 604800 86400\n"},
      {"two SOA records with different serials: both raised past the larger",
       "@ SOA ns. hm. (\n 2024010101 )\n@ SOA ns. hm. (\n 2027010105 )\n", 2024010101, 0,
       "@ SOA ns. hm. (\n 2027010106 )\n@ SOA ns. hm. (\n 2027010106 )\n"},
      {"the second SOA record narrow: neither is changed",
       "@ SOA ns. hm. (\n 41         )\n@ SOA ns. hm. (\n 41 )\n", 41, SI_ENOSPACE, ""},
      {"the second SOA record without serial: neither is changed",
       "@ SOA ns. hm. (\n 41         )\n@ SOA ns. hm. (\n x )\n", 41, SI_ENOSERIAL, ""},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new file name for every row, so no row reads another's result.
    const std::string path = writefile("zone" + std::to_string(n++), row.before);
    serial_t serial = 0;
    // Print mode runs first, on the bytes as the row wrote them, before incserial can change them.
    EXPECT_EQ(readserial(path.c_str(), &serial), row.serial != 0 ? 0 : -1);
    EXPECT_EQ(serial, row.serial);
    EXPECT_EQ(incserial(path.c_str(), NOW, false, nullptr), row.rc);
    // A failing increment must leave the file byte for byte as it was.
    EXPECT_EQ(readfile(path), row.after.empty() ? row.before : row.after);
  }
}

TEST_F(SerialincTest, IncrementKeepsTheFile) {
  const std::string path = writefile("zone", "@ IN SOA ns. hm. (\n 2024010101 )\n");
  // A mode other than the usual default, so that a changed mode would show.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  struct stat before, after;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  // The in-place path writes through the same inode and only pads within the field, so inode, size
  // and mode all stay.
  EXPECT_EQ(incserial(path.c_str(), NOW, false, nullptr), 0);
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(SerialincTest, TooManySoaRecords) {
  std::string zone;
  // SOA_MAX + 1 records, each with room for the new serial: all are found before anything is
  // written, so the file stays unchanged.
  for (int k = 0; k <= SOA_MAX; ++k) zone += "@ SOA ns. hm. (\n 41         )\n";
  const std::string path = writefile("zone", zone);
  EXPECT_EQ(incserial(path.c_str(), NOW, false, nullptr), SI_ETOOMANY);
  EXPECT_EQ(readfile(path), zone);
}

// The names in dir, but . and ..
std::vector<std::string> listdir(const std::string& dir) {
  // Sorted names, or none when the folder cannot be opened.
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// -U: where a field lacks room the file is written anew with the serial
// widened and every other byte kept; where all have room, as -u.
TEST_F(SerialincTest, WidenWritesTheFileAnew) {
  // "narrow counter against its comment": 202401010 is a counter, its successor 202401011 has nine
  // digits in a nine-byte field below the minimum of 10, so the file is written anew with the same
  // length but a new inode. "date against its comment" needs 10 with no blank before ';', so it
  // stays in place. In the last row 4294967296 is needed and too large, so SI_ETOOBIG comes before
  // any copy is made.
  struct Row {
    const char* what;
    std::string before;
    int rc;
    std::string after;
    bool replaced;  // a new inode
  } rows[] = {
      {"narrow counter", "@ IN SOA ns. hm. 2 3600 900 604800 86400\n", 0,
       "@ IN SOA ns. hm. 3 3600 900 604800 86400\n", true},
      {"date against its comment: in place", "@\tSOA\tns. hm. (\n\t2024010101; serial\n\t3600 )\n",
       0, "@\tSOA\tns. hm. (\n\t2026030401; serial\n\t3600 )\n", false},
      {"narrow counter against its comment, tabs kept",
       "@\tSOA\tns. hm. (\n\t202401010; serial\n\t3600 )\n", 0,
       "@\tSOA\tns. hm. (\n\t202401011; serial\n\t3600 )\n", true},
      {"narrow counter becoming wider", "@ SOA ns. hm. (\n\t99\t\t; serial\n\t3600 )\n", 0,
       "@ SOA ns. hm. (\n\t100\t\t; serial\n\t3600 )\n", true},
      {"AXFR dump, both narrow", "@ SOA ns. hm. 7 1 2 3 4\n@ NS ns.\n@ SOA ns. hm. 7 1 2 3 4\n", 0,
       "@ SOA ns. hm. 8 1 2 3 4\n@ NS ns.\n@ SOA ns. hm. 8 1 2 3 4\n", true},
      {"field with room: in place, padded as -u", "@ SOA ns. hm. (\n 41         )\n", 0,
       "@ SOA ns. hm. (\n 42         )\n", false},
      {"new serial beyond 32 bits", "@ SOA ns. hm. (\n4294967295)\n", SI_ETOOBIG, "", false},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string name = "zone" + std::to_string(n++);
    const std::string path = writefile(name, row.before);
    // 0604 lets the check below see whether the copy took over the old file's mode through fchmod.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(incserial(path.c_str(), NOW, true, nullptr), row.rc);
    EXPECT_EQ(readfile(path), row.after.empty() ? row.before : row.after);
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A new inode only where the file was written anew; mode, owner and group must match in both
    // cases.
    EXPECT_EQ(after.st_ino != before.st_ino, row.replaced);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // No temporary is left beside it.
    EXPECT_EQ(listdir(dir).size(), static_cast<size_t>(n));
  }
}

TEST_F(SerialincTest, WidenKeepsASymbolicLink) {
  // The link's target is relative to the folder, so the link and the file stay together.
  const std::string path = writefile("zone", "@ SOA ns. hm. 2 1 2 3 4\n");
  const std::string link = dir + "/link";
  ASSERT_EQ(symlink("zone", link.c_str()), 0);
  // Noted so that TearDown removes the link as well.
  made.push_back(link);
  // realpath resolves the link, so the temporary is made and renamed beside the file itself and
  // the link keeps pointing at it.
  EXPECT_EQ(incserial(link.c_str(), NOW, true, nullptr), 0);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readfile(path), "@ SOA ns. hm. 3 1 2 3 4\n");
}

// A failed F_GETFL (-1) must not become the descriptor's flags: every bit
// set would make each write an append at the end of the zone.
TEST(DropNonblock, RefusesFailedFlags) {
  int fds[2];
  // Both ends start non-blocking, so that the flag being cleared is visible.
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  // -1 is refused before F_SETFL is called, so neither O_APPEND nor any other flag is set.
  EXPECT_EQ(dropnonblock(fds[1], -1), -1);
  EXPECT_EQ(fcntl(fds[1], F_GETFL) & (O_APPEND | O_NONBLOCK), O_NONBLOCK);
  EXPECT_EQ(dropnonblock(fds[1], fcntl(fds[1], F_GETFL)), 0);
  EXPECT_EQ(fcntl(fds[1], F_GETFL) & (O_APPEND | O_NONBLOCK), 0);
  close(fds[0]);
  close(fds[1]);
  // fds[1] is closed by now, so F_SETFL fails and dropnonblock returns -1 even with valid flags.
  EXPECT_EQ(dropnonblock(fds[1], O_RDWR), -1);
}

TEST_F(SerialincTest, IncrementWithoutFile) {
  // open fails for a name that does not exist, which openlocked reports as SI_ENOOPEN.
  EXPECT_EQ(incserial((dir + "/missing").c_str(), NOW, false, nullptr), SI_ENOOPEN);
}

// A zone file in memory whose writing or closing can be made to fail.
struct Cookie {
  // pos is shared by reading, writing and seeking, as with a file's one offset.
  std::string data;
  size_t pos = 0;
  bool failwrite = false;
  bool failclose = false;
  bool closed = false;
};

ssize_t cookieread(void* c, char* buf, size_t size) {
  auto* ck = static_cast<Cookie*>(c);
  // At the end of data n is 0, which stdio takes as end of file.
  const size_t n = std::min(size, ck->data.size() - ck->pos);
  memcpy(buf, ck->data.data() + ck->pos, n);
  ck->pos += n;
  return static_cast<ssize_t>(n);
}

ssize_t cookiewrite(void* c, const char* buf, size_t size) {
  auto* ck = static_cast<Cookie*>(c);
  if (ck->failwrite) {
    // ENOSPC gives the "No space left on device" that MainReportsLostOutput expects through
    // strerror.
    errno = ENOSPC;
    return -1;
  }
  // A write past the end grows data; one inside it overwrites in place, as writeinplace needs.
  if (ck->pos + size > ck->data.size()) ck->data.resize(ck->pos + size);
  memcpy(ck->data.data() + ck->pos, buf, size);
  ck->pos += size;
  return static_cast<ssize_t>(size);
}

int cookieseek(void* c, off64_t* offset, int whence) {
  auto* ck = static_cast<Cookie*>(c);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(ck->pos);
  if (whence == SEEK_END) base = static_cast<off64_t>(ck->data.size());
  // The new offset is taken as given, relative to the start, the current offset or the end.
  ck->pos = static_cast<size_t>(base + *offset);
  *offset = static_cast<off64_t>(ck->pos);
  return 0;
}

int cookieclose(void* c) {
  auto* ck = static_cast<Cookie*>(c);
  // Noted even when the close fails, so each row can check that incserialfp closed the stream.
  ck->closed = true;
  return ck->failclose ? -1 : 0;
}

FILE* cookieopen(Cookie* ck, const char* mode) {
  // fopencookie, a GNU C library extension, routes the stream's reads, writes, seeks and close to
  // the functions above; such a stream has no descriptor, so incserialfp skips fsync.
  return fopencookie(ck, mode, {cookieread, cookiewrite, cookieseek, cookieclose});
}

TEST(IncSerialFp, ReportsFailingWritesAndCloses) {
  const std::string zone = "@ IN SOA ns. hm. (\n 41         )\n";
  struct Row {
    const char* what;
    bool failwrite;
    bool failclose;
    int rc;
    std::string after;
  } rows[] = {
      {"both work", false, false, 0, "@ IN SOA ns. hm. (\n 42         )\n"},
      {"write fails", true, false, SI_EWRITE, zone},
      {"close fails", false, true, SI_ECLOSE, "@ IN SOA ns. hm. (\n 42         )\n"},
      {"write and close fail", true, true, SI_ECLOSE, zone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Cookie ck;
    ck.data = zone;
    ck.failwrite = row.failwrite;
    ck.failclose = row.failclose;
    FILE* fp = cookieopen(&ck, "r+");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(incserialfp(fp, NOW, nullptr), row.rc);
    EXPECT_TRUE(ck.closed);
    EXPECT_EQ(ck.data, row.after);
  }
}

TEST_F(SerialincTest, ReadSerialReadsEveryLayout) {
  struct Row {
    const char* what;
    std::string zone;
    int rc;
    serial_t serial;
  } rows[] = {
      {"owner, class, type", "$TTL 3600\n@ IN SOA ns. hm. (\n  2024010101 ; serial\n )\n", 0,
       2024010101},
      {"with TTL", "@ 3600 IN SOA ns. hm. (\n\n\n41\n", 0, 41},
      {"a line ending with the name server is no SOA line", "@ IN SOA ns.\n41\n", -1, 0},
      {"CR LF", "@ IN SOA ns. hm. (\r\n 41 )\r\n", 0, 41},
      {"lower-case class and type", "@ in soa ns. hm. (\n 41 )\n", 0, 41},
      {"no owner", " IN SOA ns. hm. (\n 41 )\n", 0, 41},
      {"nothing after SOA", "@ IN SOA\n41\n", -1, 0},
      {"serial on the SOA line", "@ IN SOA ns. hm. 41 3600 900 604800 86400\n", 0, 41},
      {"not the next line's first number", "@ IN SOA ns. hm. 41 3600 900 604800 86400\n7\n",
       0, 41},
      {"no SOA", "@ IN NS ns.\n", -1, 0},
      {"signed number", "@ IN SOA ns. hm. (\n -41 )\n", -1, 0},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = writefile("zone" + std::to_string(n++), row.zone);
    serial_t serial = 0;
    EXPECT_EQ(readserial(path.c_str(), &serial), row.rc);
    EXPECT_EQ(serial, row.serial);
  }
  serial_t serial = 0;
  // fopen fails for a missing file, and readserial returns -1 without touching serial.
  EXPECT_EQ(readserial((dir + "/missing").c_str(), &serial), -1);
}

// A fixed clock, so that every increment in these runs gets the same results.
time_t fakeclock() { return NOW; }

// Runs the whole command with out as its standard output; returns the
// status and fills err with what it wrote on standard error.
int runmain(std::vector<const char*> args, FILE* out, std::string* err) {
  // argv[0] is "serialinc", which begins the output error message; the cast only fits the literal
  // strings to serialinc_main's parameter type.
  args.insert(args.begin(), "serialinc");
  testing::internal::CaptureStderr();
  const int status = serialinc_main(static_cast<int>(args.size()),
                                    const_cast<char* const*>(args.data()), out, fakeclock);
  *err = testing::internal::GetCapturedStderr();
  return status;
}

TEST_F(SerialincTest, MainUsesTheClockItIsGiven) {
  // A time stamp behind the clock: the new serial is NOW + 1, which is 1772625601.
  const std::string zone = writefile("zone", "@ IN SOA ns. hm. (\n 1700000000 )\n");
  const std::string none = writefile("none", "@ IN NS ns.\n");
  std::string err;
  // The bad second file does not stop the first from being incremented; the status still reports
  // the failure.
  EXPECT_EQ(runmain({"-u", zone.c_str(), none.c_str()}, stdout, &err), SI_EXIT_FAILED);
  EXPECT_EQ(readfile(zone), "@ IN SOA ns. hm. (\n 1772625601 )\n");
  // sawsoa is false here, hence ": no SOA record" after the message of code -2.
  EXPECT_EQ(err, "Can not increment serial number in " + none +
                     "\nerror -2:  unexpected end of file: no SOA record\n");
}

TEST_F(SerialincTest, MainReportsLostOutput) {
  const std::string zone = writefile("zone", "@ IN SOA ns. hm. (\n 41 )\n");
  struct Row {
    const char* what;
    std::vector<const char*> args;
    std::string err;
  } rows[] = {
      {"-s", {"-s", "5"}, ""},
      {"print mode", {zone.c_str(), "/dev/null"},
       "couldn't read serial number from file /dev/null\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Cookie ck;
    ck.failwrite = true;
    // Every write to out fails with ENOSPC; output is buffered, so the loss shows at the latest
    // when finishoutput flushes.
    FILE* out = cookieopen(&ck, "w");
    ASSERT_NE(out, nullptr);
    std::string err;
    // In print mode /dev/null holds no SOA record; its message comes after the flush that fails
    // first, and noteoutput keeps that first error for the final report.
    EXPECT_EQ(runmain(row.args, out, &err), SI_EXIT_FAILED);
    // serialinc_main never closes out; the cookie's close is called here.
    fclose(out);
    EXPECT_EQ(err, row.err +
                       "serialinc: error on writing standard output: No space left on device\n");
  }
}

}  // namespace
