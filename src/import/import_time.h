// Dates and times as other applications write them: CSV cells and the values
// of iCalendar date properties. Readers report "none" instead of an error;
// the importers decide what an unreadable value means.
//
// A value that names an exact instant (RFC 3339 with an offset, iCalendar
// UTC "...Z") stays that instant. Anything else is a wall-clock reading in
// the local zone, resolved only when it is stored.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "time/local_time.h"
#include "time/named_zone.h"
#include "time/timestamp.h"

namespace bc::import {

struct TimeOfDay {
  int32_t seconds = 0;  // since midnight, 0..86399
  int32_t nanos = 0;
  auto operator<=>(const TimeOfDay&) const = default;
};

// Where a date stands without a usable time.
inline constexpr TimeOfDay kDefaultTime{9 * 3600, 0};

// A wall-clock reading in the local zone; ordered by date, seconds, fraction.
struct LocalDateTime {
  local::Date date;
  int32_t seconds = 0;
  int32_t nanos = 0;
  auto operator<=>(const LocalDateTime&) const = default;
};

using ImportTime = std::variant<LocalDateTime, Instant>;

// "%Y-%m-%d", "%m/%d/%Y", "%d/%m/%Y", "%Y/%m/%d", "%m-%d-%Y", first match wins.
// Every year has four digits; the other fields one or two.
std::optional<local::Date> parse_date(std::string_view text);
// "%H:%M:%S", "%H:%M", "%I:%M:%S %p", "%I:%M %p"; empty or unreadable text
// gives 09:00:00.
TimeOfDay parse_time(std::string_view text);
// One cell with date and time: RFC 3339 with an offset (an instant), else
// "%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M", "%m/%d/%Y %H:%M:%S",
// "%m/%d/%Y %H:%M", "%Y-%m-%dT%H:%M:%S" (local).
std::optional<ImportTime> parse_dt_single(std::string_view text);
// iCalendar value: "%Y%m%dT%H%M%SZ" (UTC instant), "%Y%m%dT%H%M%S" (local,
// or in `zone` when the property names one; none for a reading that zone
// skips), "%Y%m%d" (local, 09:00, whatever the zone).
std::optional<ImportTime> ics_dt(std::string_view text, const NamedZone* zone = nullptr);

// The instant a value stands for: a local reading repeated by a clock change
// gives the earlier instant, one skipped by a clock change gives none.
// Years outside 0000..9999 (local or UTC) give none, so every stored
// Timestamp keeps its fixed width and text order.
std::optional<Instant> to_instant(const ImportTime& t);
// The instant of the value plus secs of elapsed time (a local reading is
// resolved first, as to_instant does). None when the reading has no
// instant or the result leaves the representable dates.
std::optional<ImportTime> add_seconds(const ImportTime& t, int64_t secs);
// Timestamp text (UTC, milliseconds cut, "Z") of to_instant(t).
std::optional<std::string> local_to_ts(const ImportTime& t);

}  // namespace bc::import
