#include "import/import_file.h"

#include "util/error.h"
#include "util/file_io.h"

namespace bc::import {

std::string read_import_file(const std::filesystem::path& path) {
  // A file already over the limit is not read at all (the bounded read
  // checks its size first), and one that grows in between is cut off.
  LimitedRead file = read_regular_file(path, kMaxImportFileBytes);
  if (file.over_limit) throw Error(kImportFileTooLarge);
  return std::move(file.data);
}

}  // namespace bc::import
