#include "platform/own_children.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

pid_t spawn(bool ignore_term) {
  pid_t pid = fork();
  if (pid == 0) {
    if (ignore_term) signal(SIGTERM, SIG_IGN);
    for (;;) pause();
  }
  return pid;
}

TEST(OwnChildren, EndsAndReapsEveryChildAlsoOneThatIgnoresTheAsk) {
  pid_t polite = spawn(false), stubborn = spawn(true);
  usleep(100 * 1000);  // the stubborn one has set its handler
  auto kids = bc::platform::own_children();
  EXPECT_NE(std::find(kids.begin(), kids.end(), polite), kids.end());
  EXPECT_NE(std::find(kids.begin(), kids.end(), stubborn), kids.end());

  bc::platform::end_own_children(300ms);
  // Reaped: nothing is left for waitpid, not even a zombie.
  EXPECT_EQ(waitpid(polite, nullptr, WNOHANG), -1);
  EXPECT_EQ(waitpid(stubborn, nullptr, WNOHANG), -1);
  EXPECT_TRUE(bc::platform::own_children().empty());
}

TEST(OwnChildren, DescriptorsOpenedWithoutTheFlagCloseOnExec) {
  int fd = open("/dev/null", O_RDONLY);  // no O_CLOEXEC, as a library might
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  bc::platform::close_descriptors_on_exec();
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(fcntl(0, F_GETFD) & FD_CLOEXEC, 0) << "standard streams stay";
  close(fd);
}

}  // namespace
