#include "time/timestamp.h"

#include <limits>

#include "time/local_time.h"
#include "util/decimal.h"
#include "util/error.h"
#include "util/text.h"

namespace bc {
namespace {

// Reasons worded as a common RFC 3339 parser words them; callers quote them.
constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kTooShort = "premature end of input";
constexpr const char* kOutOfRange = "input is out of range";
constexpr const char* kTrailing = "trailing input";

constexpr int64_t kSecPerDay = 86400;
// 0000-01-01 and 9999-12-31 as days from the epoch.
constexpr int64_t kFirstDay = -719528;
constexpr int64_t kLastDay = 2932896;

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A hand-written scanner: no library at hand parses RFC 3339 with an offset
// into an instant over the full year range with these reasons.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  // Exactly n digits.
  int number(size_t n) {
    if (s_.size() - pos_ < n) throw Error(kTooShort);
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
      char c = s_[pos_ + i];
      if (!is_digit(c)) throw Error(kInvalid);
      v = v * 10 + (c - '0');
    }
    pos_ += n;
    return v;
  }

  void expect(char c) {
    if (pos_ >= s_.size()) throw Error(kTooShort);
    if (s_[pos_] != c) throw Error(kInvalid);
    ++pos_;
  }

  bool at_end() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }
  void skip() { ++pos_; }

  // After ".": one or more digits; the first nine count, the rest are cut.
  int32_t fraction() {
    if (at_end()) throw Error(kTooShort);
    if (!is_digit(peek())) throw Error(kInvalid);
    int32_t v = 0;
    int n = 0;
    while (!at_end() && is_digit(peek())) {
      if (n < 9) {
        v = v * 10 + (peek() - '0');
        ++n;
      }
      skip();
    }
    for (; n < 9; ++n) v *= 10;
    return v;
  }

  // "Z", "z" or "+hh:mm" / "-hh:mm", as seconds east of UTC.
  int offset() {
    if (at_end()) throw Error(kTooShort);
    char c = peek();
    if (c == 'Z' || c == 'z') {
      skip();
      return 0;
    }
    int sign;
    if (c == '+') {
      sign = 1;
    } else if (c == '-') {
      sign = -1;
    } else {
      throw Error(kInvalid);
    }
    skip();
    int hours = number(2);
    expect(':');
    if (s_.size() - pos_ < 2) throw Error(kTooShort);
    char m1 = s_[pos_], m2 = s_[pos_ + 1];
    if (!is_digit(m1) || !is_digit(m2)) throw Error(kInvalid);
    if (m1 >= '6') throw Error(kOutOfRange);
    pos_ += 2;
    int minutes = (m1 - '0') * 10 + (m2 - '0');
    if (hours > 23) throw Error(kOutOfRange);
    return sign * (hours * 3600 + minutes * 60);
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

void check_range(int v, int lo, int hi) {
  if (v < lo || v > hi) throw Error(kOutOfRange);
}

// A text that reads and has this shape is already what format_ts would
// write (a leap second, :60, has not): it need not be written again. Nearly
// every time that arrives is such a one.
bool has_timestamp_shape(std::string_view s) {
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (s.size() != kShape.size() || s[17] > '5') return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (kShape[i] == 'd' ? !is_digit(s[i]) : s[i] != kShape[i]) return false;
  }
  return true;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return (m == 2 && leap) ? 29 : kDays[m - 1];
}
}  // namespace

Instant parse_instant(std::string_view text) {
  Scanner sc(text);
  int year = sc.number(4);
  sc.expect('-');
  int month = sc.number(2);
  check_range(month, 1, 12);
  sc.expect('-');
  int day = sc.number(2);
  check_range(day, 1, 31);
  if (sc.at_end()) throw Error(kTooShort);
  char sep = sc.peek();
  if (sep != 'T' && sep != 't' && sep != ' ') throw Error(kInvalid);
  sc.skip();
  int hour = sc.number(2);
  check_range(hour, 0, 23);
  sc.expect(':');
  int minute = sc.number(2);
  check_range(minute, 0, 59);
  sc.expect(':');
  int second = sc.number(2);
  check_range(second, 0, 60);
  int32_t nsec = 0;
  if (!sc.at_end() && sc.peek() == '.') {
    sc.skip();
    nsec = sc.fraction();
  }
  int offset = sc.offset();
  if (!sc.at_end()) throw Error(kTrailing);
  if (day > days_in_month(year, month)) throw Error(kOutOfRange);

  int64_t days = local::days_from_civil(local::Date{year, month, day});
  // A leap second is read as the next minute's first second, as POSIX time
  // arithmetic (and a nanosecond count of the reading) places it.
  int64_t sec = days * kSecPerDay + hour * 3600 + minute * 60 + second - offset;
  int64_t utc_day = floor_div(sec, kSecPerDay);
  if (utc_day < kFirstDay || utc_day > kLastDay) throw Error(kOutOfRange);
  return Instant{sec, nsec};
}

std::string format_ts(const Instant& t) {
  int64_t days = floor_div(t.sec, kSecPerDay);
  int64_t sod = t.sec - days * kSecPerDay;
  local::Date d = local::civil_from_days(days);
  std::string out;
  out.reserve(24);
  if (d.year > 9999) out.push_back('+');
  out += local::format_date(d);
  out.push_back('T');
  append_padded(out, sod / 3600, 2);
  out.push_back(':');
  append_padded(out, sod / 60 % 60, 2);
  out.push_back(':');
  append_padded(out, sod % 60, 2);
  out.push_back('.');
  append_padded(out, t.nsec / 1000000, 3);
  out.push_back('Z');
  return out;
}

Instant to_instant(TimePoint t) {
  int64_t ns = t.time_since_epoch().count();
  int64_t sec = floor_div(ns, 1000000000);
  return Instant{sec, static_cast<int32_t>(ns - sec * 1000000000)};
}

TimePoint to_time_point(const Instant& t) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 1000000000 - 1;
  if (t.sec < -kMax || t.sec > kMax) throw Error(kOutOfRange);
  return TimePoint(std::chrono::nanoseconds(t.sec * 1000000000 + t.nsec));
}

int64_t whole_seconds_between(const Instant& a, const Instant& b) {
  int64_t s = b.sec - a.sec;
  if (b.nsec < a.nsec) --s;
  return s;
}

std::string now_ts(const Clock& clock) { return format_ts(clock.now()); }

std::string format_ts(TimePoint t) { return format_ts(to_instant(t)); }

TimePoint parse_rfc3339(std::string_view text) { return to_time_point(parse_instant(text)); }

bool is_readable_ts(std::string_view text) noexcept {
  try {
    parse_instant(text);
    return true;
  } catch (...) {
    return false;
  }
}

bool canon_ts_in_place(std::string& text) {
  Instant t;
  try {
    t = parse_instant(text);
  } catch (const Error&) {
    return false;
  }
  if (!has_timestamp_shape(text)) text = format_ts(t);
  return true;
}

bool canon_ts_in_place(std::optional<std::string>& text) { return !text || canon_ts_in_place(*text); }

std::string canon_ts(std::string_view text) {
  try {
    return format_ts(parse_instant(text));
  } catch (const Error& e) {
    throw Error("invalid timestamp '" + quoted_input(text) + "': " + e.what());
  }
}

int64_t unix_seconds(TimePoint t) { return to_instant(t).sec; }

int64_t unix_millis(TimePoint t) {
  return floor_div(t.time_since_epoch().count(), 1000000);
}

TimePoint from_unix_millis(int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }

}  // namespace bc
