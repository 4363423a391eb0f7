#include "shell/opener_scope.h"

#include <system_error>

namespace bc::shell {

namespace fs = std::filesystem;

bool address_in_scope(std::string_view url) {
  static constexpr std::string_view kPrefixes[] = {"mailto:", "tel:", "http://", "https://"};
  for (std::string_view p : kPrefixes)
    if (url.substr(0, p.size()) == p) return true;
  return false;
}

std::optional<fs::path> printable_document(const fs::path& cache_dir, const fs::path& path) {
  static constexpr const char* kDocuments[] = {"brindlecove-report.html",
                                               "brindlecove-invoice.html"};
  if (cache_dir.empty() || path.empty() || !path.is_absolute()) return std::nullopt;
  std::error_code ec;
  fs::path dir = fs::canonical(cache_dir, ec);
  if (ec) return std::nullopt;
  fs::path real = fs::canonical(path, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  for (const char* name : kDocuments)
    if (real == dir / name) return real;
  return std::nullopt;
}

}  // namespace bc::shell
