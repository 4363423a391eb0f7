#include "platform/own_children.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <string>
#include <thread>

namespace bc::platform {

namespace {

// The parent id from /proc/<pid>/stat: the field after the command name,
// which may itself hold spaces and parentheses, so read from the last ')'.
pid_t parent_of(const std::string& pid) {
  std::ifstream f("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(f, line)) return -1;
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 4 > line.size()) return -1;
  size_t at = line.find(' ', close + 3);  // skip ") S "
  if (at == std::string::npos) return -1;
  pid_t ppid = -1;
  std::from_chars(line.data() + at + 1, line.data() + line.size(), ppid);
  return ppid;
}

// True once pid is reaped or was never ours to reap.
bool reaped(pid_t pid) {
  int status = 0;
  pid_t r = waitpid(pid, &status, WNOHANG);
  return r == pid || (r < 0 && errno == ECHILD);
}

}  // namespace

std::vector<pid_t> own_children() {
  std::vector<pid_t> out;
  DIR* d = opendir("/proc");
  if (!d) return out;
  pid_t self = getpid();
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    pid_t pid = 0;
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || p != name.data() + name.size()) continue;
    if (parent_of(name) == self) out.push_back(pid);
  }
  closedir(d);
  return out;
}

void end_own_children(std::chrono::milliseconds grace) {
  std::vector<pid_t> left = own_children();
  for (pid_t pid : left) kill(pid, SIGTERM);
  auto until = std::chrono::steady_clock::now() + grace;
  while (!left.empty()) {
    std::erase_if(left, reaped);
    if (left.empty() || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (pid_t pid : left) {
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void close_descriptors_on_exec() {
#ifdef CLOSE_RANGE_CLOEXEC
  if (syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  // Older kernels: one descriptor at a time.
  DIR* d = opendir("/proc/self/fd");
  if (!d) return;
  int own = dirfd(d);
  while (dirent* e = readdir(d)) {
    int fd = -1;
    std::string name = e->d_name;
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (ec != std::errc() || fd <= 2 || fd == own) continue;
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
  closedir(d);
}

}  // namespace bc::platform
