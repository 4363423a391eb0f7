#include "util/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "util/error.h"
#include "util/text.h"

namespace bc {

std::string os_error_text(int err) {
  char buf[256];
  // GNU strerror_r returns the message pointer.
  const char* m = strerror_r(err, buf, sizeof buf);
  return std::string(m) + " (os error " + std::to_string(err) + ")";
}

std::string path_error_text(const std::filesystem::path& path, int err) {
  return utf8_lossy(path.string()) + ": " + os_error_text(err);
}

namespace {

namespace fs = std::filesystem;

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

Error not_regular(const fs::path& path) { return Error("not a regular file: " + utf8_lossy(path.string())); }

}  // namespace

LimitedRead read_regular_file(const fs::path& path, size_t limit) {
  Fd f;
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer.
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (f.fd < 0) throw Error(path_error_text(path, errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) throw Error(path_error_text(path, errno));
  if (!S_ISREG(st.st_mode)) throw not_regular(path);

  LimitedRead out;
  out.size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  if (out.size > limit) {
    out.over_limit = true;
    return out;
  }
  // The file may grow while it is read: still never more than limit + 1.
  const size_t cap = limit + 1;
  out.data.resize(std::min<size_t>(cap, out.size > 0 ? out.size + 1 : 4096));
  size_t got = 0;
  while (got < cap) {
    if (got == out.data.size()) out.data.resize(std::min(cap, out.data.size() * 2));
    ssize_t n = ::read(f.fd, out.data.data() + got, out.data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(path_error_text(path, errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.data.resize(got);
  out.over_limit = got > limit;
  return out;
}

namespace {

// The file a chain of symbolic links ends at; it need not exist.
fs::path follow_links(fs::path p) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string to(PATH_MAX, '\0');
    ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
    if (n < 0) throw Error(path_error_text(p, errno));
    to.resize(static_cast<size_t>(n));
    fs::path next(to);
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  throw Error(path_error_text(p, ELOOP));
}

fs::path temp_beside(const fs::path& target) {
  std::string name = ".";
  name.append(target.filename().string()).append(".tmp");
  return target.parent_path() / name;
}

void remove_leftover(const fs::path& tmp) {
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) throw Error(path_error_text(tmp, errno));
}

}  // namespace

fs::path temporary_name_for(const fs::path& target) { return temp_beside(target); }

AtomicFile::AtomicFile(const fs::path& named, mode_t new_file_mode) : keep_mode_(true) {
  target_ = follow_links(named);
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw not_regular(named);
  tmp_ = temp_beside(target_);
  remove_leftover(tmp_);
  open(new_file_mode);
}

AtomicFile::AtomicFile(const fs::path& target, const fs::path& tmp) : target_(target), tmp_(tmp) {
  // A leftover of an interrupted write (or anything planted under the name)
  // goes first.
  remove_leftover(tmp_);
  open(0666);
}

// tmp_ must not exist: it is created exclusively, so a link planted under
// its name is never written through.
void AtomicFile::open(mode_t mode) {
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  // Errors name the target: the temporary name means nothing to the user.
  if (fd_ < 0) throw Error(path_error_text(target_, errno));
}

AtomicFile::~AtomicFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(tmp_.c_str());
}

void AtomicFile::fail(int err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(tmp_.c_str());
  throw Error(path_error_text(target_, err));
}

void AtomicFile::write(std::string_view data) {
  if (fd_ < 0) throw Error(path_error_text(target_, EBADF));
  // A large file is handed to the disk piece by piece while the rest is
  // still being made, so the fsync of commit finds most of it written
  // already. Only a hint: the fsync is what makes the file durable.
  constexpr size_t kPiece = size_t{8} << 20;
  size_t off = 0;
  while (off < data.size()) {
    size_t want = std::min(data.size() - off, kPiece - (written_ - flushed_));
    ssize_t n = ::write(fd_, data.data() + off, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    off += static_cast<size_t>(n);
    written_ += static_cast<size_t>(n);
    if (written_ - flushed_ == kPiece) {
      ::sync_file_range(fd_, static_cast<off_t>(flushed_), static_cast<off_t>(kPiece), SYNC_FILE_RANGE_WRITE);
      flushed_ = written_;
    }
  }
}

void AtomicFile::commit() {
  if (fd_ < 0) throw Error(path_error_text(target_, EBADF));
  fs::path dir = target_.parent_path();
  if (dir.empty()) dir = ".";
  struct stat st {};
  if (keep_mode_ && ::stat(target_.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
  if (::fsync(fd_) != 0) fail(errno);
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) {
    ::unlink(tmp_.c_str());
    throw Error(path_error_text(target_, errno));
  }
  if (::rename(tmp_.c_str(), target_.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp_.c_str());
    throw Error(path_error_text(target_, err));
  }
  Fd d;
  d.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d.fd >= 0) ::fsync(d.fd);
}

void write_file_atomic(const fs::path& named, std::string_view data, mode_t new_file_mode) {
  AtomicFile f(named, new_file_mode);
  f.write(data);
  f.commit();
}

void write_file_atomic_via(const fs::path& target, const fs::path& tmp, std::string_view data) {
  AtomicFile f(target, tmp);
  f.write(data);
  f.commit();
}

}  // namespace bc
