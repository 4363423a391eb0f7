#include "time/local_time.h"

#include <time.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "util/decimal.h"
#include "util/error.h"
#include "util/file_io.h"

namespace bc::local {
namespace {

constexpr int64_t kSecPerDay = 86400;
// No zone offset reaches a day and two hours; a wall-clock reading is
// searched within this distance of its UTC reading.
constexpr int64_t kMaxOffset = 26 * 3600;

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// localtime_r does not re-read TZ (only tzset does), so this costs no
// environment lookup per call.
bool local_tm(int64_t unix_sec, struct tm& out) {
  time_t t = static_cast<time_t>(unix_sec);
  return localtime_r(&t, &out) != nullptr;
}

int64_t wall_seconds(const DateTime& w) {
  return days_from_civil(w.date) * kSecPerDay + w.hour * 3600 + w.minute * 60 + w.second;
}

// The local wall-clock reading of an instant, as seconds on the UTC scale.
int64_t wall_of(int64_t unix_sec) { return unix_sec + offset_at(unix_sec); }

// The earliest instant in (lo, hi] whose wall reading is at least w, given
// wall_of(lo) < w <= wall_of(hi).
int64_t first_reaching(int64_t lo, int64_t hi, int64_t w) {
  while (hi - lo > 1) {
    int64_t mid = lo + (hi - lo) / 2;
    if (wall_of(mid) >= w) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

struct Candidates {
  int n = 0;
  std::array<int64_t, 2> t{};
};

// The instants at which the zone shows wall reading w, earliest first; a
// zone has at most one change within a day on either side.
Candidates instants_showing(int64_t w) {
  int32_t a = offset_at(w - kSecPerDay);
  int32_t b = offset_at(w + kSecPerDay);
  Candidates c;
  for (int32_t o : {a, b}) {
    int64_t t = w - o;
    if (offset_at(t) != o) continue;
    if (c.n == 1 && c.t[0] == t) continue;
    c.t[static_cast<size_t>(c.n++)] = t;
  }
  if (c.n == 2 && c.t[1] < c.t[0]) std::swap(c.t[0], c.t[1]);
  return c;
}

// The earliest instant whose wall reading is at least w: the reading itself
// when it exists, else the end of the gap that skips it.
int64_t first_at_or_after(int64_t w) {
  // The usual case: one offset all around the reading.
  int32_t a = offset_at(w - kSecPerDay);
  if (a == offset_at(w + kSecPerDay) && offset_at(w - a) == a) return w - a;
  Candidates c = instants_showing(w);
  if (c.n > 0) {
    // A reading that exists may still have been passed before, by a clock
    // turned back across it; the earlier crossing is the earlier instant.
    int64_t lo = w - kMaxOffset;
    if (wall_of(c.t[0] - 1) >= w && wall_of(lo) < w) return first_reaching(lo, c.t[0] - 1, w);
    return c.t[0];
  }
  // In a gap the reading lies between the instants that the offsets before
  // and after the change would give; search there, or wider if the zone is odd.
  int64_t lo = w - offset_at(w + kSecPerDay), hi = w - offset_at(w - kSecPerDay);
  if (lo < hi && wall_of(lo) < w && wall_of(hi) >= w) return first_reaching(lo, hi, w);
  return first_reaching(w - kMaxOffset, w + kMaxOffset, w);
}
}  // namespace

int32_t offset_at(int64_t unix_sec) {
  struct tm tm {};
  if (!local_tm(unix_sec, tm)) return 0;
  return static_cast<int32_t>(tm.tm_gmtoff);
}

Date date_of(int64_t unix_sec) {
  struct tm tm {};
  if (!local_tm(unix_sec, tm)) return civil_from_days(floor_div(unix_sec, kSecPerDay));
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

DateTime datetime_of(int64_t unix_sec) {
  struct tm tm {};
  if (!local_tm(unix_sec, tm)) {
    int64_t days = floor_div(unix_sec, kSecPerDay);
    int64_t sod = unix_sec - days * kSecPerDay;
    return DateTime{civil_from_days(days), static_cast<int>(sod / 3600),
                    static_cast<int>(sod / 60 % 60), static_cast<int>(sod % 60)};
  }
  // A leap second reading (tm_sec 60) does not occur with the zone files in
  // use (no "right/" zones); clamp it should it appear.
  return DateTime{Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min,
                  tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

std::string format_date(const Date& d) {
  std::string out;
  out.reserve(10);
  if (d.year < 0) {
    out.push_back('-');
    append_padded(out, -static_cast<int64_t>(d.year), 4);
  } else {
    append_padded(out, d.year, 4);
  }
  out.push_back('-');
  append_padded(out, d.month, 2);
  out.push_back('-');
  append_padded(out, d.day, 2);
  return out;
}

std::optional<Date> parse_date(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto num = [&](size_t pos, size_t len, int& v) {
    for (size_t i = pos; i < pos + len; ++i)
      if (s[i] < '0' || s[i] > '9') return false;
    std::from_chars(s.data() + pos, s.data() + pos + len, v);
    return true;
  };
  Date d;
  if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day)) return std::nullopt;
  if (d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  if (civil_from_days(days_from_civil(d)) != d) return std::nullopt;
  return d;
}

int64_t day_start(const Date& d) { return first_at_or_after(days_from_civil(d) * kSecPerDay); }

int64_t day_end(const Date& d) { return day_start(add_days(d, 1)); }

Date add_days(const Date& d, int n) { return civil_from_days(days_from_civil(d) + n); }

int weekday(const Date& d) {
  // 1970-01-01 was a Thursday (3 days after Monday).
  return static_cast<int>(((days_from_civil(d) + 3) % 7 + 7) % 7);
}

Date week_start(const Date& d) { return add_days(d, -weekday(d)); }

// Proleptic Gregorian day counts after H. Hinnant's civil-calendar formulas.
int64_t days_from_civil(const Date& d) {
  int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  int64_t era = floor_div(y, 400);
  int64_t yoe = y - era * 400;
  int64_t mp = (d.month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date civil_from_days(int64_t z) {
  z += 719468;
  int64_t era = floor_div(z, 146097);
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int64_t y = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return Date{static_cast<int>(y), month, day};
}

std::optional<int64_t> resolve(const DateTime& wall) {
  Candidates c = instants_showing(wall_seconds(wall));
  if (c.n == 0) return std::nullopt;
  return c.t[0];
}

int64_t resolve_forward(const DateTime& wall) { return first_at_or_after(wall_seconds(wall)); }

std::optional<std::string> zone_setting() {
  const char* tz = std::getenv("TZ");
  if (!tz) return std::nullopt;
  return std::string(tz);
}

std::string zone_identity() {
  std::optional<std::string> tz = zone_setting();
  std::filesystem::path rules = "/etc/localtime";
  std::string out = tz ? "TZ=" + *tz : std::string("TZ unset");
  if (tz) {
    std::string_view name(*tz);
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    if (name.empty()) return out;
    const char* dir = std::getenv("TZDIR");
    rules = name.front() == '/' ? std::filesystem::path(name)
                                : std::filesystem::path(dir && *dir ? dir : "/usr/share/zoneinfo") / name;
  }
  out += '\0';
  try {
    // No zone file is larger; a rule text in TZ names none.
    out += read_regular_file(rules, size_t{1} << 20).data;
  } catch (const Error&) {
  }
  return out;
}

}  // namespace bc::local
