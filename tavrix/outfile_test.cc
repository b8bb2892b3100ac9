#include "outfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "folders.h"
#include "tempfile.h"
#include "testdir.h"

namespace {

class Writer : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    outfile_setup("w");
  }
  void TearDown() override {
    outfile_discard(&f_);
    outfile_release();
    folder_release_all();
    InTempDir::TearDown();
  }
  // Writes text to fp unbuffered by stdio, so that it reaches the writer.
  static bool put(FILE* fp, const std::string& text) {
    return fwrite(text.data(), 1, text.size(), fp) == text.size() && fflush(fp) == 0;
  }
  outfile_t f_{};
};

std::string lines(size_t bytes, char c) {
  std::string s(bytes, c);
  for (size_t i = 79; i < s.size(); i += 80) s[i] = '\n';
  return s;
}

// Another process writes into the old file (the same inode) after the run
// compared a part of it: the bytes it wrote must not reach the output.
TEST_F(Writer, AnOldFileEditedInPlaceAfterTheComparisonFailsTheFile) {
  std::string old = lines(200000, 'o');
  spit("zkr.1", old);
  FILE* fp = outfile_open(&f_, "zkr.1");
  ASSERT_NE(fp, nullptr);
  // More than a buffer: compared at once, nothing written.
  ASSERT_TRUE(put(fp, old.substr(0, 100000)));
  EXPECT_TRUE(hidden_files().empty());
  int other = open("zkr.1", O_WRONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(pwrite(other, "EDITED", 6, 10), 6);
  close(other);
  EXPECT_FALSE(put(fp, "new tail\n") && fclose(fp) == 0);
  EXPECT_EQ(errno, OUT_OLD_CHANGED);
  EXPECT_STREQ(outfile_strerror(OUT_OLD_CHANGED),
               "another process changed the old file during the run");
  outfile_discard(&f_);
  EXPECT_TRUE(hidden_files().empty());
}

// Without the edit, the same output gives exactly the old part and the
// tail.
TEST_F(Writer, TheMatchedPartOfTheOldFileIsCopiedWhenTheOutputDiverges) {
  struct Row {
    const char* what;
    std::string old, output;
  } rows[] = {
      {"diverges after a long match", lines(200000, 'o'), lines(100000, 'o') + "tail\n"},
      {"shorter than the old file", lines(200000, 'o'), lines(150001, 'o')},
      {"no old file", "", "all new\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (!r.old.empty()) spit("zkr.1", r.old);
    FILE* fp = outfile_open(&f_, "zkr.1");
    ASSERT_NE(fp, nullptr);
    ASSERT_TRUE(put(fp, r.output));
    ASSERT_EQ(fclose(fp), 0);
    ASSERT_EQ(outfile_finish(&f_), 0);
    ASSERT_NE(f_.temp, nullptr);
    EXPECT_TRUE(slurp(f_.temp) == r.output);
    outfile_discard(&f_);
    unlink("zkr.1");
  }
}

// A file whose output is its content needs no new entry in its folder:
// one that takes none (read-only; immutable) stays a good place for it.
TEST_F(Writer, NoTemporaryIsMadeUntilTheOutputDiffers) {
  spit("zkr.1", lines(100000, 's'));
  FILE* fp = outfile_open(&f_, "zkr.1");
  ASSERT_NE(fp, nullptr);
  bool read_only = chmod(".", 0555) == 0 && access(".", W_OK) != 0;
  ASSERT_TRUE(put(fp, lines(100000, 's')));
  ASSERT_EQ(fclose(fp), 0);
  EXPECT_EQ(outfile_finish(&f_), 0);
  EXPECT_EQ(f_.state, OUT_UNCHANGED);
  EXPECT_EQ(f_.temp, nullptr);
  EXPECT_TRUE(hidden_files().empty());
  outfile_discard(&f_);
  folder_release_all();
  if (read_only) {
    // Where the folder refuses the temporary, the file that changes fails.
    fp = outfile_open(&f_, "zkr.1");
    ASSERT_NE(fp, nullptr);
    EXPECT_FALSE(put(fp, "other\n") && fclose(fp) == 0);
    EXPECT_EQ(errno, EACCES);
  }
  ASSERT_EQ(chmod(".", 0755), 0);
}

// A write error is kept: every later use of the stream reports it, and
// the end of the output too, whatever errno says meanwhile.
TEST_F(Writer, AWriteErrorIsReportedWithItsOwnReasonAtEveryLaterUse) {
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore = {}, before;
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &before), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  struct Row {
    const char* what;
    std::string old, output;
    bool at_finish;  // the error comes at outfile_finish, not at a write
  } rows[] = {
      {"a new file", "", lines(100000, 'n'), false},
      {"an old file whose first part is the output", lines(100000, 'o'), lines(8000, 'o'),
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (!r.old.empty()) spit("zkr.1", r.old);
    FILE* fp = outfile_open(&f_, "zkr.1");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = put(fp, r.output);
    EXPECT_EQ(written, r.at_finish);
    if (!written) {
      EXPECT_EQ(errno, EFBIG);
      errno = EACCES;
      EXPECT_FALSE(put(fp, "more\n"));
      EXPECT_EQ(errno, EFBIG);
      errno = EACCES;
      EXPECT_EQ(fclose(fp), EOF);
      EXPECT_EQ(errno, EFBIG);
    } else {
      ASSERT_EQ(fclose(fp), 0);
      errno = EACCES;
      EXPECT_EQ(outfile_finish(&f_), EFBIG);
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    outfile_discard(&f_);
    folder_release_all();
    EXPECT_TRUE(hidden_files().empty());
    unlink("zkr.1");
  }
  sigaction(SIGXFSZ, &before, nullptr);
}

}  // namespace
