#include "commands/cache_document.h"

#include <filesystem>
#include <system_error>

#include "util/error.h"
#include "util/file_io.h"
#include "util/private_files.h"
#include "util/text.h"

namespace bc::commands {

std::string write_cache_document(const AppState& app, const std::string& file_name,
                                 std::string_view text) {
  const std::filesystem::path& dir = app.paths.cache_dir;
  if (dir.empty()) throw Error("could not resolve the application cache directory");
  std::error_code ignored;
  make_private_dir(dir, ignored);
  std::filesystem::path target = dir / file_name;
  // Atomic replace: the browser never opens a half-written document.
  write_file_atomic(target, text);
  return utf8_lossy(target.string());
}

}  // namespace bc::commands
