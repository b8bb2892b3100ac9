/*
 * Checks temporaries end to end on the real file system: each is made beside its file under the
 * common prefix with mode 0600, `temp_remove` unlinks it and nulls the name, and `temp_forget`
 * leaves it on the disk. A `fake_fs` rule makes one unlink fail to check the warning. The two
 * signal tests run in a forked child, so the `SIGTERM` they raise ends or is drained in that child
 * only, and the parent judges its wait status.
 */
#include "tempfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fakefs.h"
#include "settings.h"
#include "testdir.h"

namespace {

class Temp : public InTempDir {};

TEST_F(Temp, MadeBesideItsFileWithMode0600AndARandomName) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  struct Row {
    const char* path;
    const char* prefix;
  } rows[] = {{"zkr.1", ".tavrix."}, {"sub/zkr.1", "sub/.tavrix."}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    char* name = nullptr;
    int fd = temp_create(r.path, &name);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name).substr(0, strlen(r.prefix)), r.prefix);
    // `mkostemp` replaces the six `X` of the template in place, so the name is the prefix plus
    // exactly six characters.
    EXPECT_EQ(strlen(name), strlen(r.prefix) + 6);
    struct stat st;
    ASSERT_EQ(stat(name, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::string kept = name;
    temp_remove(&name);
    EXPECT_EQ(name, nullptr);
    EXPECT_NE(access(kept.c_str(), F_OK), 0);
  }
  char* name = nullptr;
  // A folder that does not exist makes `mkostemp` fail with `ENOENT`; the name template is freed
  // and `*name` keeps its null.
  EXPECT_EQ(temp_create("missing/zkr.1", &name), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(name, nullptr);
}

TEST_F(Temp, AForgottenTemporaryStaysAndAFailedRemovalIsNamed) {
  char* kept = nullptr;
  char* stuck = nullptr;
  ASSERT_GE(temp_create("f", &kept), 0);
  ASSERT_GE(temp_create("f", &stuck), 0);
  std::string kept_name = kept, stuck_name = stuck;
  temp_forget(&kept);
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(access(kept_name.c_str(), F_OK), 0);
  progname = "tavrix";
  testing::internal::CaptureStderr();
  {
    // Calls 1 to 1 of unlink fail with `EBUSY`, so the first unlink fails and the file stays; the
    // block ends the rule before the capture is read.
    fake_fs fake({{FAKE_UNLINK, 1, 1, EBUSY}});
    temp_remove(&stuck);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tavrix: cannot remove the temporary " + stuck_name + ": Device or resource busy\n");
  progname = nullptr;
  EXPECT_EQ(stuck, nullptr);
}

// A fatal signal removes the live temporaries, not the forgotten ones, and
// ends the process as it would have.
TEST_F(Temp, AFatalSignalRemovesTheLiveTemporariesAndEndsTheProcess) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    temp_catch_signals();
    char* live = nullptr;
    char* forgotten = nullptr;
    if (temp_create("live", &live) < 0 || temp_create("kept", &forgotten) < 0) _exit(1);
    // The forgotten temporary becomes the file `kept` under its own name, so only `live` is still
    // recorded when the signal comes.
    if (rename(forgotten, "kept") != 0) _exit(1);
    temp_forget(&forgotten);
    raise(SIGTERM);
    // Reached only if `raise` returned, which the parent's `WIFSIGNALED` check then reports.
    _exit(2);
  }
  int status;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(hidden_files().empty());
  EXPECT_EQ(access("kept", F_OK), 0);
}

// While held, a fatal signal waits, and is dropped at the release.
TEST_F(Temp, AHeldSignalIsDroppedAtTheRelease) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    temp_catch_signals();
    temp_hold_signals();
    // `SIGTERM` stays pending while held; the release drains it with `sigtimedwait`, so the child
    // reaches `_exit(0)`.
    raise(SIGTERM);
    temp_release_signals();
    _exit(0);
  }
  int status;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
