#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "util/private_files.h"

namespace bc::platform {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

InstanceLock::Result InstanceLock::acquire(const std::filesystem::path& data_dir) {
  std::error_code ec;
  make_private_dir(data_dir, ec);  // a folder that cannot be made fails the open
  std::filesystem::path file = data_dir / kLockFileName;
  // Close-on-exec: a restarted image must take the lock anew, not inherit it.
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = file.string() + ": " + std::strerror(errno);
    return Result::kFailed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    close(fd);
    if (e == EWOULDBLOCK) return Result::kHeld;
    error_ = file.string() + ": " + std::strerror(e);
    return Result::kFailed;
  }
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return Result::kAcquired;
}

}  // namespace bc::platform
