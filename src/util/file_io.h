// Reading and writing whole files safely. Every error text names the path
// it is about: "<path>: <OS text>".
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace bc {

struct LimitedRead {
  std::string data;        // at most limit + 1 bytes; empty when the size alone was over
  bool over_limit = false; // the file holds more than limit bytes
  size_t size = 0;         // the size the file system gave before reading
};

// Reads a regular file (a link to one is followed), never more than
// limit + 1 bytes. A file whose size is already over limit is not read at
// all, so its size cannot exhaust memory. A FIFO, device or directory is
// refused before any read, so it cannot block. Throws Error with the path and
// the OS text, or "not a regular file: <path>".
LimitedRead read_regular_file(const std::filesystem::path& path, size_t limit);

// Writes a file the user named. A symbolic link is followed to the file it
// names, so the link stays; an existing target that is not a regular file
// (a directory, device, FIFO) is refused with "not a regular file: <path>".
// The data goes to the fixed temporary name ".<name>.tmp" beside the final
// target (a leftover there from an interrupted write is removed first), is
// flushed to disk and renamed over the target: the target holds either the
// old or the new content. An existing target keeps its permissions; a new
// one gets new_file_mode less the umask. Throws Error with the path and the
// OS text; the temporary file is removed on failure.
void write_file_atomic(const std::filesystem::path& target, std::string_view data,
                       mode_t new_file_mode = 0600);

// The same, for a file written piece by piece as it is made: nothing is at
// the target until commit(), and a file dropped before commit() removes its
// temporary file. Errors as write_file_atomic's.
class AtomicFile {
 public:
  // As write_file_atomic.
  explicit AtomicFile(const std::filesystem::path& target, mode_t new_file_mode = 0600);
  // As write_file_atomic_via.
  AtomicFile(const std::filesystem::path& target, const std::filesystem::path& tmp);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(std::string_view data);
  // Flushes the file to disk and renames it over the target.
  void commit();

 private:
  void open(mode_t mode);
  [[noreturn]] void fail(int err);

  std::filesystem::path target_, tmp_;
  bool keep_mode_ = false;
  int fd_ = -1;
  size_t written_ = 0, flushed_ = 0;
};

// The temporary name write_file_atomic uses for target (links not followed).
std::filesystem::path temporary_name_for(const std::filesystem::path& target);

// The same through a caller-chosen fixed temporary name beside target (where
// a folder's readers know to skip it); a leftover under that name is
// replaced. Neither name is followed as a link: the file is created anew
// each time with 0666 less the umask, for readers under other user ids.
void write_file_atomic_via(const std::filesystem::path& target, const std::filesystem::path& tmp,
                           std::string_view data);

// strerror text of errno, as the OS words it.
std::string os_error_text(int err);

// "<path>: <OS text>".
std::string path_error_text(const std::filesystem::path& path, int err);

}  // namespace bc
