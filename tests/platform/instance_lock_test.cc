#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_app.h"

namespace {

using bc::platform::InstanceLock;

TEST(InstanceLock, ASecondHolderOfTheSameDirectoryIsRefused) {
  bc::test::TempDir dir;
  auto data = dir.path() / "data" / "com.brindlecove.app";
  InstanceLock first;
  ASSERT_EQ(first.acquire(data), InstanceLock::Result::kAcquired) << first.error();
  // flock belongs to the open file, so a second open in this process is
  // refused exactly as another process would be.
  InstanceLock second;
  EXPECT_EQ(second.acquire(data), InstanceLock::Result::kHeld);
}

TEST(InstanceLock, IsRefusedToAnotherProcessAndFreedWhenItsHolderEnds) {
  bc::test::TempDir dir;
  auto data = dir.path() / "d";
  {
    InstanceLock held;
    ASSERT_EQ(held.acquire(data), InstanceLock::Result::kAcquired);
    pid_t pid = fork();
    if (pid == 0) {
      InstanceLock other;
      _exit(other.acquire(data) == InstanceLock::Result::kHeld ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  InstanceLock after;
  EXPECT_EQ(after.acquire(data), InstanceLock::Result::kAcquired);
}

TEST(InstanceLock, ADirectoryThatCannotHoldTheFileIsAFailureWithItsPath) {
  bc::test::TempDir dir;
  auto blocker = dir.path() / "file";
  FILE* f = fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  InstanceLock lock;
  EXPECT_EQ(lock.acquire(blocker / "sub"), InstanceLock::Result::kFailed);
  EXPECT_NE(lock.error().find((blocker / "sub").string()), std::string::npos) << lock.error();
}

}  // namespace
