// Timestamps: UTC text YYYY-MM-DDTHH:MM:SS.mmmZ, ordered by plain text
// comparison. Every stored start and end passes through canon_ts.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/clock.h"

namespace bc {

// The current time as a Timestamp (milliseconds cut, not rounded).
std::string now_ts(const Clock& clock);
// Any instant as a Timestamp (milliseconds cut, not rounded).
std::string format_ts(TimePoint t);

// Parses RFC 3339 date-time text with any offset ("Z", "z", "+hh:mm", "-hh:mm"),
// "T"/"t"/" " separator and any number of fractional digits.
// Throws Error carrying only the parser's reason (e.g. "input contains invalid characters").
// Readings outside TimePoint's range (before 1677, after 2262) are "input is
// out of range"; parse_instant below covers every four-digit year.
TimePoint parse_rfc3339(std::string_view text);

// parse_rfc3339 then format_ts; an unreadable text throws
// Error("invalid timestamp '<text>': <reason>").
std::string canon_ts(std::string_view text);

// Whether parse_instant reads text: a time the interface, the reports and
// the merge can work with. Never throws.
bool is_readable_ts(std::string_view text) noexcept;

// Puts text in the form canon_ts gives and answers true; answers false and
// leaves text as it was when it does not read. Never throws for the text.
bool canon_ts_in_place(std::string& text);
// The same for a time that may be absent (a running entry's end): absent
// answers true.
bool canon_ts_in_place(std::optional<std::string>& text);

// Seconds since the Unix epoch, rounded toward negative infinity.
int64_t unix_seconds(TimePoint t);
// Milliseconds since the Unix epoch, rounded toward negative infinity.
int64_t unix_millis(TimePoint t);
TimePoint from_unix_millis(int64_t ms);

// An instant over the whole range a Timestamp can name (years 0000..9999 in
// UTC). TimePoint counts nanoseconds in 64 bits and so ends in 1677 and 2262;
// code that reads stored or received times uses Instant.
struct Instant {
  int64_t sec = 0;   // since the Unix epoch, may be negative
  int32_t nsec = 0;  // 0..999,999,999
  auto operator<=>(const Instant&) const = default;
};

// The parser behind parse_rfc3339 and canon_ts. A reading whose UTC year
// leaves 0000..9999 is "input is out of range": it has no fixed-width
// Timestamp, and text order would break. A leap second (:60) counts as the
// first second of the next minute. Throws Error(reason).
Instant parse_instant(std::string_view text);
// As a Timestamp (milliseconds cut). Years outside 0000..9999 are written
// with a sign, for diagnostics only; parse_instant never yields them.
std::string format_ts(const Instant& t);
Instant to_instant(TimePoint t);
// Throws Error("input is out of range") outside TimePoint's range.
TimePoint to_time_point(const Instant& t);
// Whole seconds from a to b, rounded toward negative infinity.
int64_t whole_seconds_between(const Instant& a, const Instant& b);

}  // namespace bc
