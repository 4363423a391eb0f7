#include "import/import_file.h"

#include <system_error>

#include "util/error.h"
#include "util/file_io.h"

namespace bc::import {

std::string read_import_file(const std::filesystem::path& path) {
  // The size first, so a huge file is never read at all; the bounded read
  // still catches a file that grows in between.
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxImportFileBytes) throw Error(kImportFileTooLarge);
  LimitedRead file = read_regular_file(path, kMaxImportFileBytes);
  if (file.over_limit) throw Error(kImportFileTooLarge);
  return std::move(file.data);
}

}  // namespace bc::import
