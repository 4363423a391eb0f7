// Events of iCalendar text, as the calendar import and the calendar preview
// read them: only SUMMARY, DTSTART and DTEND of each VEVENT, text escapes
// kept, nested components (alarms) counted as part of their event. A TZID
// that names a zone ICU knows (IANA or Windows name) places a date-time in
// that zone; any other TZID, and VTIMEZONE blocks, are not consulted, so
// such a time reads as local wall-clock time.
//
// Written by hand: the iCalendar libraries decode escapes and keep alarms
// apart, which this reading must not do.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_time.h"

namespace bc::import {

inline constexpr const char* kNotUtf8 = "stream did not contain valid UTF-8";

struct IcsEvent {
  std::string summary;               // as written, untrimmed
  std::optional<ImportTime> start;   // none when absent or unreadable
  std::optional<ImportTime> end;
};

// Logical lines, each ended by "\n": split at LF, trailing CRs removed,
// then a line starting with a space or tab is appended (without that
// character) to the line before. Unfolding works on bytes, so a fold inside a
// multi-byte character is mended before the text is checked as UTF-8.
std::string unfold(std::string_view bytes);

// Every event closed by "END:VEVENT", in file order. An event left open at
// the end, or cut off by another "BEGIN:VEVENT", is dropped; an
// "END:VEVENT" outside an event is ignored. Throws Error(kNotUtf8).
std::vector<IcsEvent> read_ics_events(std::string_view bytes);

}  // namespace bc::import
