// Tag text: the one form in which an entry's tags are stored, shared by every
// writer of tags (entry commands and the CSV import).
//
//   norm_tags("#Work, work ,,##deep-focus,# x") == "Work,deep-focus,x"
//
// Pieces between commas are trimmed of Unicode White_Space, lose their whole
// run of leading '#', and are trimmed again. Empty pieces and pieces longer
// than kMaxTagChars scalar values are dropped, as is any piece whose Unicode
// lower-case form was already taken (the first spelling wins). At most
// kMaxTags are kept; they are joined by "," with no spaces. Never fails.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bc::commands {

inline constexpr size_t kMaxTags = 10;
inline constexpr size_t kMaxTagChars = 40;

std::string norm_tags(std::string_view raw);

}  // namespace bc::commands
