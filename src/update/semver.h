// Semantic versions as release manifests write them: MAJOR.MINOR.PATCH with
// an optional leading "v", an optional pre-release after "-" (which orders
// below the release) and optional build metadata after "+" (ignored).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bc::update {

struct SemVer {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // dot-separated identifiers; empty: a release
};

// Nothing when the text is not a version.
std::optional<SemVer> parse_semver(std::string_view text);

// <0, 0, >0 in precedence order.
int compare(const SemVer& a, const SemVer& b);

}  // namespace bc::update
