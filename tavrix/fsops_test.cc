/*
 * Exercises the seam: installing and removing a table, the exchange and no-replace renames, copy
 * onto an open descriptor, and write_all on a full device.
 */
#include "fsops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "testdir.h"

namespace {

class FsOps : public InTempDir {};

TEST_F(FsOps, TheSystemCallsAreInUseUntilASeamIsInstalledAndAfterItIsRemoved) {
  // A copy of the system table with only unlink replaced, static so it outlives its installation.
  static const fs_ops_t failing_unlink = [] {
    fs_ops_t ops = fs_system_ops();
    ops.unlink = [](const char*) {
      errno = EROFS;
      return -1;
    };
    return ops;
  }();
  spit("f", "x");
  EXPECT_EQ(&fs_ops(), &fs_system_ops());
  EXPECT_EQ(fs_set_ops(&failing_unlink), &fs_system_ops());
  EXPECT_EQ(fs_ops().unlink("f"), -1);
  EXPECT_EQ(errno, EROFS);
  EXPECT_EQ(fs_set_ops(nullptr), &failing_unlink);
  EXPECT_EQ(fs_ops().unlink("f"), 0);
}

TEST_F(FsOps, ExchangeSwapsAndRenameNewRefusesATakenName) {
  spit("a", "A");
  spit("b", "B");
  ASSERT_EQ(fs_ops().exchange("a", "b"), 0);
  EXPECT_EQ(slurp("a"), "B");
  EXPECT_EQ(slurp("b"), "A");
  // After the exchange both names still exist, so the no-replace rename is refused with EEXIST.
  EXPECT_EQ(fs_ops().rename_new("a", "b"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(fs_ops().exchange("a", "missing"), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FsOps, CopyAppendsTheWholeFileAtTheDescriptor) {
  std::string big(300000, 'c');
  big[123456] = 'x';
  spit("from", big);
  int fd = open("to", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(write_all(fd, "head\n", 5));
  ASSERT_EQ(fs_ops().copy("from", fd), 0);
  // A missing source fails before any write, leaving the descriptor's earlier bytes alone.
  EXPECT_EQ(fs_ops().copy("missing", fd), -1);
  EXPECT_EQ(errno, ENOENT);
  close(fd);
  // The copy lands after "head\n": it writes at the descriptor's offset, and the byte at 123456
  // checks that every 64 KiB chunk arrived in order.
  EXPECT_TRUE(slurp("to") == "head\n" + big);
}

TEST(WriteAll, AFullDeviceGivesItsError) {
  int fd = open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(write_all(fd, "x", 1));
  EXPECT_EQ(errno, ENOSPC);
  close(fd);
}

}  // namespace
