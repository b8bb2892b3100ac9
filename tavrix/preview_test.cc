/*
 * Checks count_lines against small files written into a fresh temporary folder: a table of old and
 * new contents, each counted with and without the difference, and a missing file that must fail
 * with ENOENT.
 */
#include "preview.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class CountLines : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/preview_test.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    // The tests make no other files, so once /old and /new are removed the folder is empty and
    // remove can delete it.
    for (const char* name : {"/old", "/new"}) remove((dir_ + name).c_str());
    remove(dir_.c_str());
  }
  // Writes text into the file name of the test's folder; its path.
  std::string write(const char* name, const std::string& text) {
    std::string path = dir_ + name;
    FILE* fp = fopen(path.c_str(), "w");
    EXPECT_NE(fp, nullptr);
    fwrite(text.data(), 1, text.size(), fp);
    EXPECT_EQ(fclose(fp), 0);
    return path;
  }
  std::string dir_;
};

TEST_F(CountLines, CountsLinesAndWhatAChangeAddsAndTakesAway) {
  struct row {
    const char* name;
    const char* old;  // null: no old file
    const char* now;
    linecount_t want;
  } rows[] = {
      {"no old file", nullptr, "a\nb\n", {0, 2, 2, 0}},
      {"the same lines", "a\nb\n", "a\nb\n", {2, 2, 0, 0}},
      {"the same lines in another order", "a\nb\nc\n", "c\na\nb\n", {3, 3, 0, 0}},
      {"one line changed", "a\nb\nc\n", "a\nB\nc\n", {3, 3, 1, 1}},
      {"a line twice where it was once", "a\nb\n", "a\na\nb\n", {2, 3, 1, 0}},
      {"a last line without its newline counts", "a\nb", "a\n", {2, 1, 0, 1}},
      {"empty lines count", "\n\n\n", "\n", {3, 1, 0, 2}},
      {"an empty file", "a\n", "", {1, 0, 0, 1}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Removing the old file first keeps a row without one from reading the previous row's file,
    // whatever the order of the rows.
    remove((dir_ + "/old").c_str());
    std::string old = r.old != nullptr ? write("/old", r.old) : "";
    std::string now = write("/new", r.now);
    for (bool diff : {false, true}) {
      SCOPED_TRACE(diff ? "with the difference" : "counted only");
      // The nines show that every field is written: counted only, gained and lost must come back
      // as 0.
      linecount_t got{9, 9, 9, 9};
      ASSERT_TRUE(count_lines(r.old != nullptr ? old.c_str() : nullptr, now.c_str(), diff, &got));
      EXPECT_EQ(got.before, r.want.before);
      EXPECT_EQ(got.after, r.want.after);
      EXPECT_EQ(got.gained, diff ? r.want.gained : 0u);
      EXPECT_EQ(got.lost, diff ? r.want.lost : 0u);
    }
  }
}

TEST_F(CountLines, AFileThatCannotBeReadFails) {
  linecount_t got;
  // Cleared first so the ENOENT checked below can only come from the call.
  errno = 0;
  EXPECT_FALSE(count_lines((dir_ + "/missing").c_str(), nullptr, false, &got));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
