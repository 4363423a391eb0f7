#include "import/import_time.h"

#include "util/error.h"
#include "util/text.h"

namespace bc::import {

namespace {

// A pattern matcher of our own: the pattern set is small and fixed, and the
// library parsers accept signs in numeric fields and make spaces optional.
// Numeric fields read greedily without backtracking (the year exactly 4
// digits, the others 1-2), so "20240115" reads as 2024-01-15 under "%Y%m%d".
struct Fields {
  int year = -1, month = -1, day = -1;
  int hour = -1, hour12 = -1, minute = -1, second = -1;
  int pm = -1;  // 0 AM, 1 PM
};

bool read_num(std::string_view s, size_t& i, size_t min_digits, size_t max_digits, int& out) {
  size_t start = i;
  int v = 0;
  while (i < s.size() && i - start < max_digits && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i] - '0');
    ++i;
  }
  if (i - start < min_digits) return false;
  out = v;
  return true;
}

bool lower_eq(char a, char lower) { return a == lower || a == lower - 'a' + 'A'; }

bool match(std::string_view s, std::string_view pat, Fields& f) {
  size_t i = 0;
  for (size_t p = 0; p < pat.size(); ++p) {
    char c = pat[p];
    if (c == ' ') {
      // One or more blanks; none needed before AM/PM ("2:30PM").
      size_t start = i;
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
      bool before_pm = pat.substr(p + 1, 2) == "%p";
      if (i == start && !before_pm) return false;
      continue;
    }
    if (c != '%') {
      if (i >= s.size() || s[i] != c) return false;
      ++i;
      continue;
    }
    if (++p >= pat.size()) return false;
    bool ok = true;
    switch (pat[p]) {
      // Four digits: "03/04/24" names no year, rather than the year 24.
      case 'Y': ok = read_num(s, i, 4, 4, f.year); break;
      case 'm': ok = read_num(s, i, 1, 2, f.month); break;
      case 'd': ok = read_num(s, i, 1, 2, f.day); break;
      case 'H': ok = read_num(s, i, 1, 2, f.hour); break;
      case 'I': ok = read_num(s, i, 1, 2, f.hour12); break;
      case 'M': ok = read_num(s, i, 1, 2, f.minute); break;
      case 'S': ok = read_num(s, i, 1, 2, f.second); break;
      case 'p':
        if (i + 2 > s.size() || !lower_eq(s[i + 1], 'm')) return false;
        if (lower_eq(s[i], 'a'))
          f.pm = 0;
        else if (lower_eq(s[i], 'p'))
          f.pm = 1;
        else
          return false;
        i += 2;
        break;
      default: return false;
    }
    if (!ok) return false;
  }
  return i == s.size();
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : d[m - 1];
}

std::optional<local::Date> date_of(const Fields& f) {
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > days_in_month(f.year, f.month))
    return std::nullopt;
  return local::Date{f.year, f.month, f.day};
}

std::optional<int32_t> seconds_of(const Fields& f) {
  int h = f.hour;
  if (f.hour12 >= 0) {
    if (f.hour12 < 1 || f.hour12 > 12 || f.pm < 0) return std::nullopt;
    h = f.hour12 % 12 + (f.pm ? 12 : 0);
  }
  int m = f.minute < 0 ? 0 : f.minute;
  int s = f.second < 0 ? 0 : f.second;
  if (h < 0 || h > 23 || m > 59 || s > 59) return std::nullopt;
  return h * 3600 + m * 60 + s;
}

std::optional<LocalDateTime> local_of(std::string_view s, std::string_view pat) {
  Fields f;
  if (!match(s, pat, f)) return std::nullopt;
  auto d = date_of(f);
  auto t = seconds_of(f);
  if (!d || !t) return std::nullopt;
  return LocalDateTime{*d, *t, 0};
}

constexpr int64_t kDay = 86400;
// 0000-01-01 and 9999-12-31 as days from 1970-01-01.
constexpr int64_t kMinDays = -719528;
constexpr int64_t kMaxDays = 2932896;

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool representable(int64_t unix_sec) {
  int64_t d = floor_div(unix_sec, kDay);
  return d >= kMinDays && d <= kMaxDays;
}

bool representable(const local::Date& d) { return d.year >= 0 && d.year <= 9999; }

}  // namespace

std::optional<local::Date> parse_date(std::string_view text) {
  std::string_view s = trim_white_space(text);
  for (std::string_view pat : {"%Y-%m-%d", "%m/%d/%Y", "%d/%m/%Y", "%Y/%m/%d", "%m-%d-%Y"}) {
    Fields f;
    if (!match(s, pat, f)) continue;
    if (auto d = date_of(f)) return d;
  }
  return std::nullopt;
}

TimeOfDay parse_time(std::string_view text) {
  std::string_view s = trim_white_space(text);
  for (std::string_view pat : {"%H:%M:%S", "%H:%M", "%I:%M:%S %p", "%I:%M %p"}) {
    Fields f;
    if (!match(s, pat, f)) continue;
    if (auto t = seconds_of(f)) return TimeOfDay{*t, 0};
  }
  return kDefaultTime;
}

std::optional<ImportTime> parse_dt_single(std::string_view text) {
  std::string_view s = trim_white_space(text);
  // RFC 3339 needs its offset here; the one reader of the program decides
  // the rest of its leniency.
  bool has_offset = (!s.empty() && (s.back() == 'Z' || s.back() == 'z')) ||
                    (s.size() > 6 && (s[s.size() - 6] == '+' || s[s.size() - 6] == '-') &&
                     s[s.size() - 3] == ':');
  if (has_offset) {
    try {
      return parse_instant(s);
    } catch (const std::exception&) {
    }
  }
  for (std::string_view pat : {"%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M", "%m/%d/%Y %H:%M:%S",
                               "%m/%d/%Y %H:%M", "%Y-%m-%dT%H:%M:%S"}) {
    if (auto l = local_of(s, pat)) return *l;
  }
  return std::nullopt;
}

std::optional<ImportTime> ics_dt(std::string_view text, const NamedZone* zone) {
  std::string_view s = trim_white_space(text);
  if (!s.empty() && s.back() == 'Z') {
    auto l = local_of(s.substr(0, s.size() - 1), "%Y%m%dT%H%M%S");
    if (!l) return std::nullopt;
    // The fields name a UTC reading: take it as the instant it is.
    int64_t sec = local::days_from_civil(l->date) * kDay + l->seconds;
    return Instant{sec, 0};
  }
  if (auto l = local_of(s, "%Y%m%dT%H%M%S")) {
    if (!zone) return *l;
    // A reading in the named zone: the instant it stands for, or none when
    // that zone skips it.
    local::DateTime wall{l->date, l->seconds / 3600, l->seconds / 60 % 60, l->seconds % 60};
    auto sec = zone->resolve(wall);
    if (!sec) return std::nullopt;
    return Instant{*sec, 0};
  }
  Fields f;
  if (match(s, "%Y%m%d", f)) {
    if (auto d = date_of(f)) return LocalDateTime{*d, kDefaultTime.seconds, 0};
  }
  return std::nullopt;
}

std::optional<Instant> to_instant(const ImportTime& t) {
  if (const auto* i = std::get_if<Instant>(&t)) {
    if (!representable(i->sec)) return std::nullopt;
    return *i;
  }
  const auto& l = std::get<LocalDateTime>(t);
  if (!representable(l.date)) return std::nullopt;
  local::DateTime wall{l.date, l.seconds / 3600, l.seconds / 60 % 60, l.seconds % 60};
  auto sec = local::resolve(wall);
  if (!sec || !representable(*sec)) return std::nullopt;
  return Instant{*sec, l.nanos};
}

std::optional<ImportTime> add_seconds(const ImportTime& t, int64_t secs) {
  if (const auto* i = std::get_if<Instant>(&t)) {
    int64_t sum;
    if (__builtin_add_overflow(i->sec, secs, &sum) || !representable(sum)) return std::nullopt;
    return Instant{sum, i->nsec};
  }
  // A length is elapsed time: added to the instant the reading stands for,
  // so 01:30 plus an hour on a night the clocks go back lasts one hour.
  auto start = to_instant(t);
  if (!start) return std::nullopt;
  return add_seconds(ImportTime(*start), secs);
}

std::optional<std::string> local_to_ts(const ImportTime& t) {
  auto i = to_instant(t);
  if (!i) return std::nullopt;
  return format_ts(*i);
}

}  // namespace bc::import
