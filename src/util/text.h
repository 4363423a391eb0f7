// Text helpers over UTF-8: validity, lossy repair, Unicode white-space trim,
// character count.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bc {

// True when s is well-formed UTF-8.
bool is_utf8(std::string_view s);
// s with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view s);
// s without leading and trailing characters of the Unicode White_Space
// property (ASCII blanks, U+0085, U+00A0, U+2000..U+200A, U+3000, ...).
// s must be UTF-8; an ill-formed byte counts as a non-blank character.
std::string_view trim_white_space(std::string_view s);
// Unicode scalar values in s; each ill-formed UTF-8 sequence counts as one.
size_t scalar_count(std::string_view s);

// The caller's input as an error text quotes it: at most kQuotedChars
// characters of it, then "…" when there was more, never a split character.
inline constexpr size_t kQuotedChars = 200;
std::string quoted_input(std::string_view s);

}  // namespace bc
