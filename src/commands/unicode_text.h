// Unicode lower-casing of what users type (trimming and counting characters
// are in util/text.h). ICU does the character work, so the answers follow
// the Unicode data and not the process locale (GTK sets one).
#pragma once
#include <string>
#include <string_view>

namespace bc::commands {

// Full Unicode lower-casing with the root locale (no Turkish dotless i,
// Final_Sigma applied). Not case folding: "ß" and "ss" stay different.
std::string to_lower(std::string_view text);

}  // namespace bc::commands
