// Identifiers: random version-4 UUIDs in lower-case hyphenated text.
#pragma once
#include <string>
#include <string_view>

namespace bc {

class IdSource {
 public:
  virtual ~IdSource() = default;
  virtual std::string new_id() = 0;
};

// Draws from the OS random source.
class RandomIds final : public IdSource {
 public:
  std::string new_id() override;
};

std::string new_uuid_v4();
// True only for xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx in lower-case hex.
bool is_canonical_uuid_v4(std::string_view s);

}  // namespace bc
