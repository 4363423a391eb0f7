// read_calendar_events: the events of an iCalendar file that overlap a time
// range, for the timeline. Reads no shared state and takes no lock.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "import/ics_reader.h"
#include "util/json.h"

namespace bc::import {

inline constexpr size_t kMaxCalendarEvents = 500;

struct CalendarEvent {
  std::string title;  // summary, trimmed
  std::string start;  // Timestamps
  std::string end;
  bool operator==(const CalendarEvent&) const = default;
};

void to_json(Json& j, const CalendarEvent& e);

// Events of positive length whose end is not before from and whose start is
// not after to (Timestamp text order), in file order, at most 500.
std::vector<CalendarEvent> events_in_range(const std::vector<IcsEvent>& events,
                                           std::string_view from, std::string_view to);

// The command: throws Error with the OS text or kNotUtf8.
std::vector<CalendarEvent> read_calendar_events(const std::string& path, std::string_view from,
                                                std::string_view to);

}  // namespace bc::import
