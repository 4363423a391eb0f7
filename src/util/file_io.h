// Reading and writing whole files safely.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace bc {

struct LimitedRead {
  std::string data;        // at most limit + 1 bytes
  bool over_limit = false; // the file holds more than limit bytes
};

// Reads a regular file (a link to one is followed), never more than
// limit + 1 bytes. A FIFO, device or directory is refused before any read,
// so it cannot block or exhaust memory. Throws Error with the OS text, or
// "not a regular file: <path>".
LimitedRead read_regular_file(const std::filesystem::path& path, size_t limit);

// Writes data to a temporary file beside target, flushes it to disk and
// renames it over target, so target is either the old or the new content.
// Throws Error with the OS text; the temporary file is removed on failure.
void write_file_atomic(const std::filesystem::path& target, std::string_view data);

// The same through a fixed temporary name beside target (where a folder's
// readers know to skip it); a leftover under that name is replaced.
void write_file_atomic_via(const std::filesystem::path& target, const std::filesystem::path& tmp,
                           std::string_view data);

// strerror text of errno, as the OS words it.
std::string os_error_text(int err);

}  // namespace bc
