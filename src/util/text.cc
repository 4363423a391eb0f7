#include "util/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace bc {

namespace {

// Decodes one character at i; a negative result marks an ill-formed sequence.
// i moves past what was consumed either way.
UChar32 next_char(std::string_view s, int32_t& i) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
  return c;
}

}  // namespace

bool is_utf8(std::string_view s) {
  int32_t i = 0;
  while (i < static_cast<int32_t>(s.size()))
    if (next_char(s, i) < 0) return false;
  return true;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  int32_t i = 0;
  while (i < static_cast<int32_t>(s.size())) {
    int32_t from = i;
    if (next_char(s, i) < 0)
      out += "\xEF\xBF\xBD";
    else
      out.append(s.substr(static_cast<size_t>(from), static_cast<size_t>(i - from)));
  }
  return out;
}

std::string_view trim_white_space(std::string_view s) {
  int32_t n = static_cast<int32_t>(s.size());
  int32_t begin = 0;
  while (begin < n) {
    int32_t i = begin;
    UChar32 c = next_char(s, i);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = i;
  }
  int32_t end = n;
  while (end > begin) {
    int32_t i = end;
    UChar32 c;
    U8_PREV(reinterpret_cast<const uint8_t*>(s.data()), begin, i, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = i;
  }
  return s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

size_t scalar_count(std::string_view s) {
  size_t count = 0;
  int32_t i = 0;
  while (i < static_cast<int32_t>(s.size())) {
    next_char(s, i);
    ++count;
  }
  return count;
}

std::string quoted_input(std::string_view s) {
  int32_t i = 0;
  size_t count = 0;
  const int32_t n = s.size() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(s.size());
  while (i < n && count < kQuotedChars) {
    next_char(s, i);
    ++count;
  }
  if (i >= static_cast<int32_t>(s.size())) return std::string(s);
  return std::string(s.substr(0, static_cast<size_t>(i))) + "\u2026";
}

}  // namespace bc
