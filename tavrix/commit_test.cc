#include "commit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <string>
#include <vector>

#include "exitseam.h"
#include "fakefs.h"
#include "filep.h"
#include "settings.h"
#include "testdir.h"

namespace {

// Three files the commit replaces in this order (their slots).
const char* const files[] = {"za", "zb", "zc"};

class Commit : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    ASSERT_LT(filep_hash("za"), filep_hash("zb"));
    ASSERT_LT(filep_hash("zb"), filep_hash("zc"));
    progname = "tavrix";
  }
  void TearDown() override {
    filep_reset();
    progname = nullptr;
    InTempDir::TearDown();
  }
  // Writes "new NAME" to each of names (after "old NAME" in those that
  // exist) through the pool and closes it under the fake file system; the
  // exit status (-1: the run went on) and the messages, temporaries' names
  // made ".tavrix.*".
  std::pair<int, std::string> run(const std::vector<fake_rule>& rules,
                                  const std::vector<std::string>& names) {
    EXPECT_GT(filep_init(nullptr, "w"), 0);
    for (const std::string& n : names) fprintf(filep_open(n.c_str()), "new %s\n", n.c_str());
    testing::internal::CaptureStderr();
    int status;
    {
      fake_fs fake(rules);
      status = exit_status_of([] { filep_close(); });
    }
    std::string err = testing::internal::GetCapturedStderr();
    return {status, std::regex_replace(err, std::regex("\\.tavrix\\.[A-Za-z0-9]{6}"), ".tavrix.*")};
  }
};

struct Row {
  const char* what;
  std::vector<fake_rule> rules;
  int status;
  std::string messages;
  std::string contents;  // "o" or "n" per file: its old or new content
  std::vector<std::string> kept;  // the contents of the hidden files left
};

// Every way a commit of three files can fail, each file checked after it.
TEST_F(Commit, AFailureLeavesEveryFileAsItWasOrNamesWhereItsOldContentIs) {
  const std::string put_back_failed =
      "tavrix: za could not be put back (Input/output error) and keeps the new content; its "
      "old content is in .tavrix.*\ntavrix: 1 file(s) were replaced, the others left as they "
      "were\n";
  const Row rows[] = {
      {"exchange fails at the first file", {{FAKE_EXCHANGE, 1, 1, EIO}}, 127,
       "tavrix: error replacing za: Input/output error\ntavrix: no file was changed\n", "ooo", {}},
      {"exchange fails at the middle file", {{FAKE_EXCHANGE, 2, 2, EIO}}, 127,
       "tavrix: error replacing zb: Input/output error\ntavrix: no file was changed\n", "ooo", {}},
      {"exchange fails at the last file", {{FAKE_EXCHANGE, 3, 3, EIO}}, 127,
       "tavrix: error replacing zc: Input/output error\ntavrix: no file was changed\n", "ooo", {}},
      {"the put-back of an exchanged file fails", {{FAKE_EXCHANGE, 3, 4, EIO}}, 127,
       "tavrix: error replacing zc: Input/output error\n" + put_back_failed, "noo",
       {"old za\n"}},
      {"no exchange: the rename of the middle file fails",
       {{FAKE_EXCHANGE, 1, 0, EINVAL}, {FAKE_RENAME, 2, 2, EIO}}, 127,
       "tavrix: error replacing zb: Input/output error\ntavrix: no file was changed\n", "ooo", {}},
      {"no exchange: the put-back of a backed-up file fails",
       {{FAKE_EXCHANGE, 1, 0, EINVAL}, {FAKE_RENAME, 2, 3, EIO}}, 127,
       "tavrix: error replacing zb: Input/output error\n" + put_back_failed, "noo",
       {"old za\n"}},
      {"no exchange, no link either: the old content is copied",
       {{FAKE_EXCHANGE, 1, 0, ENOSYS}, {FAKE_LINK, 1, 0, EPERM}}, -1, "", "nnn", {}},
      {"no exchange, no link, and the copy fails",
       {{FAKE_EXCHANGE, 1, 0, EINVAL}, {FAKE_LINK, 1, 0, EPERM}, {FAKE_COPY, 2, 2, ENOSPC}}, 127,
       "tavrix: error replacing zb: No space left on device\ntavrix: no file was changed\n",
       "ooo", {}},
      {"the old content cannot be removed", {{FAKE_UNLINK, 1, 1, EACCES}}, -1,
       "tavrix: cannot remove the temporary .tavrix.*: Permission denied\n", "nnn",
       {"old za\n"}},
      {"a temporary cannot be synced", {{FAKE_FSYNC, 1, 0, EIO}}, 127,
       "tavrix: error writing za: Input/output error\n", "ooo", {}},
      {"the folder cannot be synced", {{FAKE_FSYNC, 4, 4, EIO}}, 127,
       "tavrix: error syncing folder .: Input/output error; the files were replaced but may "
       "not be on the disk yet\n",
       "nnn", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (const char* f : files) spit(f, std::string("old ") + f + "\n");
    std::vector<std::string> names(std::begin(files), std::end(files));
    auto result = run(r.rules, names);
    EXPECT_EQ(result.first, r.status);
    EXPECT_EQ(result.second, r.messages);
    for (size_t i = 0; i < 3; i++) {
      std::string want = std::string(r.contents[i] == 'o' ? "old " : "new ") + files[i] + "\n";
      EXPECT_EQ(slurp(files[i]), want) << files[i];
    }
    std::vector<std::string> kept;
    for (const std::string& h : hidden_files()) kept.push_back(slurp(h));
    EXPECT_EQ(kept, r.kept);
    filep_reset();
    for (const std::string& h : hidden_files()) unlink(h.c_str());
  }
}

}  // namespace

namespace {

// A kernel without renameat2 (ENOSYS), or a file system without its flags
// (EINVAL): new files are made by a plain rename, old ones replaced after
// a backup.
TEST_F(Commit, WithoutRenameat2NewFilesAreRenamedAndOldOnesBackedUp) {
  for (int err : {ENOSYS, EINVAL}) {
    SCOPED_TRACE(strerror(err));
    spit("za", "old za\n");
    auto [status, messages] =
        run({{FAKE_EXCHANGE, 1, 0, err}, {FAKE_RENAME_NEW, 1, 0, err}}, {"za", "zb"});
    EXPECT_EQ(status, -1);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(slurp("za"), "new za\n");
    EXPECT_EQ(slurp("zb"), "new zb\n");
    EXPECT_TRUE(hidden_files().empty());
    filep_reset();
    unlink("zb");
  }
}

}  // namespace
