#include "import/calendar_preview.h"

#include "import/import_file.h"
#include "util/text.h"

namespace bc::import {

void to_json(Json& j, const CalendarEvent& e) {
  j = Json::object();
  j["title"] = e.title;
  j["start"] = e.start;
  j["end"] = e.end;
}

std::vector<CalendarEvent> events_in_range(const std::vector<IcsEvent>& events,
                                           std::string_view from, std::string_view to) {
  std::vector<CalendarEvent> out;
  for (const IcsEvent& ev : events) {
    if (out.size() == kMaxCalendarEvents) break;
    if (!ev.start || !ev.end) continue;
    auto start = to_instant(*ev.start);
    auto end = to_instant(*ev.end);
    if (!start || !end || !(*end > *start)) continue;
    CalendarEvent ce{std::string(trim_white_space(ev.summary)), format_ts(*start),
                     format_ts(*end)};
    if (std::string_view(ce.end) < from || std::string_view(ce.start) > to) continue;
    out.push_back(std::move(ce));
  }
  return out;
}

std::vector<CalendarEvent> read_calendar_events(const std::string& path, std::string_view from,
                                                std::string_view to) {
  return events_in_range(read_ics_events(read_import_file(path)), from, to);
}

}  // namespace bc::import
