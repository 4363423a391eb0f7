// Error: the one failure type of the core. Its text is what the user sees,
// so callers throw it with the exact message and nobody rewords it on the way up.
#pragma once
#include <stdexcept>
#include <string>

namespace bc {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// The database layer's text for a row read back by id that is not there.
inline constexpr const char* kNoRows = "Query returned no rows";

}  // namespace bc
