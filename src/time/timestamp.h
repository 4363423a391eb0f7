// Timestamps: UTC text YYYY-MM-DDTHH:MM:SS.mmmZ, ordered by plain text
// comparison. Every stored start and end passes through canon_ts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "app/clock.h"

namespace bc {

// The current time as a Timestamp (milliseconds cut, not rounded).
std::string now_ts(const Clock& clock);
// Any instant as a Timestamp (milliseconds cut, not rounded).
std::string format_ts(TimePoint t);

// Parses RFC 3339 date-time text with any offset ("Z", "z", "+hh:mm", "-hh:mm"),
// "T"/"t"/" " separator and any number of fractional digits.
// Throws Error carrying only the parser's reason (e.g. "input contains invalid characters").
TimePoint parse_rfc3339(std::string_view text);

// parse_rfc3339 then format_ts; an unreadable text throws
// Error("invalid timestamp '<text>': <reason>").
std::string canon_ts(std::string_view text);

// Seconds since the Unix epoch, rounded toward negative infinity.
int64_t unix_seconds(TimePoint t);
// Milliseconds since the Unix epoch, rounded toward negative infinity.
int64_t unix_millis(TimePoint t);
TimePoint from_unix_millis(int64_t ms);

}  // namespace bc
