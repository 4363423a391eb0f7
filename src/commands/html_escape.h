// Escaping for text placed into the printable HTML documents.
#pragma once
#include <string>
#include <string_view>

namespace bc::commands {

// "&" -> "&amp;", then "<" -> "&lt;", then ">" -> "&gt;". Quotes stay as they
// are, so this is only for element content.
std::string html_escape(std::string_view text);

// html_escape plus '"' -> "&quot;" and '\'' -> "&#39;": for text inside a
// double-quoted attribute, where a bare quote would end the value.
std::string html_attr_escape(std::string_view text);

}  // namespace bc::commands
