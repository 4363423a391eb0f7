#include "commands/html_escape.h"

namespace bc::commands {

namespace {

std::string escape(std::string_view text, bool quotes) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += quotes ? "&quot;" : "\"";
        break;
      case '\'':
        out += quotes ? "&#39;" : "'";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// One pass gives the same text as replacing "&", then "<", then ">": the
// entities this writes are never looked at again.
std::string html_escape(std::string_view text) { return escape(text, false); }

std::string html_attr_escape(std::string_view text) { return escape(text, true); }

}  // namespace bc::commands
