/*
 * Checks the folder registry against a real temporary folder: that one folder reached by several
 * names gets a single index, that a lock held by another process is waited for before old
 * temporaries are removed, and that only marked folders are synced. TearDown releases every
 * folder, so each test starts with none held.
 */
#include "folders.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fakefs.h"
#include "testdir.h"

namespace {

class Folders : public InTempDir {
 protected:
  void TearDown() override {
    folder_release_all();
    InTempDir::TearDown();
  }
};

TEST_F(Folders, OneFolderUnderTwoNamesIsOneLock) {
  ASSERT_EQ(mkdir("d", 0755), 0);
  ASSERT_EQ(symlink("d", "alias"), 0);
  // "zkr.1" and "d/zkr.1" resolve to different folders, so they get distinct indexes; "alias" is a
  // symlink to d and "./" names the current folder, so both match an existing entry by device and
  // inode.
  int here = folder_lock("zkr.1", true);
  int d = folder_lock("d/zkr.1", true);
  ASSERT_GE(here, 0);
  ASSERT_GE(d, 0);
  EXPECT_NE(here, d);
  EXPECT_EQ(folder_lock("alias/zkr.2", true), d);
  EXPECT_EQ(folder_lock("./zkr.2", true), here);
  EXPECT_STREQ(folder_name(here), ".");
  EXPECT_STREQ(folder_name(d), "d");
  EXPECT_EQ(folder_lock("missing/zkr.1", true), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Folders, TheLockHeldElsewhereIsWaitedForAndLeftoversGoOnlyUnderIt) {
  spit(".tavrix.gone1", "left by a killed run\n");
  spit("zkr.1", "a file\n");
  // Another run's lock: this one must not take the folder (nor its
  // temporaries) until it is given up.
  int other = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child blocks in flock until the parent gives up its lock, and exits 0 only if it got an
  // index and the leftover temporary was gone.
  if (pid == 0) _exit(folder_lock("zkr.1", true) >= 0 && access(".tavrix.gone1", F_OK) != 0 ? 0 : 1);
  // This gives the child time to reach flock; the temporary still being there shows nothing was
  // removed without the lock.
  usleep(100000);
  EXPECT_EQ(access(".tavrix.gone1", F_OK), 0);
  ASSERT_EQ(flock(other, LOCK_UN), 0);
  close(other);
  int status;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(slurp("zkr.1"), "a file\n");
}

TEST_F(Folders, OnlyMarkedFoldersAreSyncedAndAFailureNamesTheFolder) {
  ASSERT_EQ(mkdir("d", 0755), 0);
  int here = folder_lock("zkr.1", true);
  int d = folder_lock("d/zkr.1", true);
  {
    fake_fs fake({{FAKE_FSYNC, 1, 0, EIO}});
    // Nothing is marked yet, so no fsync is made and -1 comes back.
    EXPECT_EQ(folder_sync_marked(), -1);
    folder_mark(d);
    EXPECT_EQ(folder_sync_marked(), d);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(fake_fs::calls(FAKE_FSYNC), 1);
  }
  {
    fake_fs fake({{FAKE_FSYNC, 1, 0, EINVAL}});
    folder_mark(here);
    // Both folders are marked now, so two syncs are made; the injected EINVAL counts as done, so
    // -1 comes back.
    EXPECT_EQ(folder_sync_marked(), -1);
    EXPECT_EQ(fake_fs::calls(FAKE_FSYNC), 2);
  }
}

}  // namespace
