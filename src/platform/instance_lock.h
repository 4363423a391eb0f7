// One running application per data directory. Without a session bus the
// desktop's single-instance handover cannot work, so a second launch would
// open the same database and run a second sampler; an exclusive flock on a
// file in the data directory, held for the life of the process, stops it.
#pragma once
#include <filesystem>
#include <string>

namespace bc::platform {

inline constexpr const char* kLockFileName = "brindlecove.lock";

class InstanceLock {
 public:
  enum class Result { kAcquired, kHeld, kFailed };

  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Creates the data directory when missing. kHeld: another process holds
  // the lock; kFailed: the lock file could not be opened (error() says why).
  Result acquire(const std::filesystem::path& data_dir);
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace bc::platform
