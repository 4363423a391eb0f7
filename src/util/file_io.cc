#include "util/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/ids.h"
#include "util/error.h"

namespace bc {

std::string os_error_text(int err) {
  char buf[256];
  // GNU strerror_r returns the message pointer.
  const char* m = strerror_r(err, buf, sizeof buf);
  return std::string(m) + " (os error " + std::to_string(err) + ")";
}

namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

LimitedRead read_regular_file(const std::filesystem::path& path, size_t limit) {
  Fd f;
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer.
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (f.fd < 0) throw Error(os_error_text(errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) throw Error(os_error_text(errno));
  if (!S_ISREG(st.st_mode)) throw Error("not a regular file: " + path.string());

  LimitedRead out;
  const size_t cap = limit + 1;
  out.data.resize(std::min<size_t>(cap, st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096));
  size_t got = 0;
  while (got < cap) {
    if (got == out.data.size()) out.data.resize(std::min(cap, out.data.size() * 2));
    ssize_t n = ::read(f.fd, out.data.data() + got, out.data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(os_error_text(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.data.resize(got);
  out.over_limit = got > limit;
  return out;
}

namespace {

// tmp must not exist: it is created exclusively, so a link planted under its
// name is never written through.
void write_through(const std::filesystem::path& target, const std::filesystem::path& tmp,
                   std::string_view data) {
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  Fd f;
  f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (f.fd < 0) throw Error(os_error_text(errno));
  auto fail = [&](int err) {
    ::close(f.fd);
    f.fd = -1;
    ::unlink(tmp.c_str());
    throw Error(os_error_text(err));
  };
  // A large file is handed to the disk piece by piece while the rest is
  // still being copied, so the fsync below finds most of it written already.
  // Only a hint: the fsync is what makes the file durable.
  constexpr size_t kPiece = size_t{8} << 20;
  size_t off = 0;
  size_t flushed = 0;
  while (off < data.size()) {
    size_t want = std::min(data.size() - off, kPiece - (off - flushed));
    ssize_t n = ::write(f.fd, data.data() + off, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    off += static_cast<size_t>(n);
    if (off - flushed == kPiece) {
      ::sync_file_range(f.fd, static_cast<off_t>(flushed), static_cast<off_t>(kPiece),
                        SYNC_FILE_RANGE_WRITE);
      flushed = off;
    }
  }
  // Keep the permissions an earlier file had; a new file is user-only.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) ::fchmod(f.fd, st.st_mode & 07777);
  if (::fsync(f.fd) != 0) fail(errno);
  if (::close(f.fd) != 0) {
    f.fd = -1;
    int err = errno;
    ::unlink(tmp.c_str());
    throw Error(os_error_text(err));
  }
  f.fd = -1;
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw Error(os_error_text(err));
  }
  Fd d;
  d.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d.fd >= 0) ::fsync(d.fd);
}

}  // namespace

void write_file_atomic(const std::filesystem::path& target, std::string_view data) {
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmp_name = ".";
  tmp_name.append(target.filename().string()).append(".").append(new_uuid_v4()).append(".tmp");
  write_through(target, dir / tmp_name, data);
}

void write_file_atomic_via(const std::filesystem::path& target, const std::filesystem::path& tmp,
                           std::string_view data) {
  // A leftover of an interrupted write (or anything planted under the name)
  // goes first.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) throw Error(os_error_text(errno));
  write_through(target, tmp, data);
}

}  // namespace bc
