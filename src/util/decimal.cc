#include "util/decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace bc {

std::string format_fixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (decimals < 0) decimals = 0;
  // std::to_chars rounds the exact value, ties to even, and ignores the
  // locale; printf would write "0,5" once GTK has set a German locale.
  // 309 integer digits at most, plus sign, point and the decimals.
  std::string out(static_cast<size_t>(decimals) + 320, '\0');
  auto r = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed,
                         decimals);
  if (r.ec != std::errc()) return "NaN";  // unreachable with the size above
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

double round_fixed(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  std::string text = format_fixed(value, decimals);
  double out = value;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

void append_padded(std::string& out, int64_t v, int min_digits) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (int n = static_cast<int>(r.ptr - buf); n < min_digits; ++n) out.push_back('0');
  out.append(buf, r.ptr);
}

}  // namespace bc
