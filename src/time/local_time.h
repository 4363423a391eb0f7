// Local time over glibc (localtime_r, tm_gmtoff): the zone of TZ or
// /etc/localtime, the offset taken per instant, the same rules SQLite's
// 'localtime' modifier follows. Tests switch zones with setenv("TZ") + tzset();
// nothing here calls tzset, so a call costs one to three localtime_r.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bc::local {

struct Date {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  auto operator<=>(const Date&) const = default;
};

struct DateTime {
  Date date;
  int hour = 0, minute = 0, second = 0;
};

// Seconds east of UTC in force at the instant.
int32_t offset_at(int64_t unix_sec);
// The local calendar date of the instant.
Date date_of(int64_t unix_sec);
// The local wall-clock reading of the instant.
DateTime datetime_of(int64_t unix_sec);
// "YYYY-MM-DD".
std::string format_date(const Date& d);
std::optional<Date> parse_date(std::string_view yyyy_mm_dd);

// The zone setting local time follows: TZ as set, or none when unset (then
// /etc/localtime). A change of it can change every local date.
std::optional<std::string> zone_setting();
// The setting and the bytes of the rules file it names (or of
// /etc/localtime), for figures kept between runs: a change of the zone or of
// its rules changes this text.
std::string zone_identity();

// The earliest instant whose local date is on or after d. Correct also where
// local midnight does not exist or happens twice.
int64_t day_start(const Date& d);
// The earliest instant whose local date is after d (= day_start(next day)).
int64_t day_end(const Date& d);

Date add_days(const Date& d, int n);
// 0 = Monday ... 6 = Sunday.
int weekday(const Date& d);
// The Monday on or before d.
Date week_start(const Date& d);
// Days from 1970-01-01 (proleptic Gregorian), and back.
int64_t days_from_civil(const Date& d);
Date civil_from_days(int64_t days);

// A local wall-clock reading as an instant. A reading that happens twice
// (clocks turned back) gives the earlier instant; one that does not exist
// (clocks jumped forward) gives none.
std::optional<int64_t> resolve(const DateTime& wall);
// As resolve, but a reading that does not exist gives the first instant
// after the gap (the moment the clocks jumped past it).
int64_t resolve_forward(const DateTime& wall);

}  // namespace bc::local
