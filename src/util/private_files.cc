#include "util/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bc {

namespace fs = std::filesystem;

namespace {

std::error_code os_error(int err) { return {err, std::generic_category()}; }

}  // namespace

void narrow_to_owner(const fs::path& path, std::error_code& ec) {
  ec.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) ec = os_error(errno);
    return;
  }
  if ((st.st_mode & 077) == 0) return;
  if (::chmod(path.c_str(), st.st_mode & 07700) != 0) ec = os_error(errno);
}

void make_private_dir(const fs::path& dir, std::error_code& ec) {
  ec.clear();
  fs::path at;
  for (const fs::path& part : dir) {
    at /= part;
    // A level another process made at the same moment is no failure.
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
      ec = os_error(errno);
      return;
    }
  }
  if (!fs::is_directory(dir, ec)) {
    if (!ec) ec = os_error(ENOTDIR);
    return;
  }
  narrow_to_owner(dir, ec);
}

void make_private_file(const fs::path& file, std::error_code& ec) {
  ec.clear();
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    ec = os_error(errno);
    return;
  }
  narrow_to_owner(file, ec);
}

}  // namespace bc
