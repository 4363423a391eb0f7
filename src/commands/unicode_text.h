// Unicode text helpers for what users type: trimming, lower-casing and
// counting characters of UTF-8 text. ICU does the character work, so the
// answers follow the Unicode data and not the process locale (GTK sets one).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bc::commands {

// The text without leading and trailing Unicode White_Space (U+0020, the C0
// controls 0009..000D, U+0085, U+00A0, U+3000 and the rest of the property).
// Bytes that are not UTF-8 count as non-space and stay.
std::string trim_white_space(std::string_view text);

// Full Unicode lower-casing with the root locale (no Turkish dotless i,
// Final_Sigma applied). Not case folding: "ß" and "ss" stay different.
std::string to_lower(std::string_view text);

// Unicode scalar values in the text; each ill-formed UTF-8 sequence counts as one.
size_t scalar_count(std::string_view text);

}  // namespace bc::commands
