#include "tray/title.h"

#include "commands/timer.h"
#include "time/timestamp.h"
#include "util/decimal.h"

namespace bc::tray {

std::string elapsed_text(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  std::string out;
  append_padded(out, seconds / 3600, 1);
  out += ':';
  append_padded(out, seconds % 3600 / 60, 2);
  out += ':';
  append_padded(out, seconds % 60, 2);
  return out;
}

std::optional<std::string> title_for(const std::optional<TimeEntry>& running, TimePoint now) {
  if (!running) return std::nullopt;
  TimePoint start;
  try {
    start = parse_rfc3339(running->start);
  } catch (const Error&) {
    return std::nullopt;
  }
  // duration_cast truncates toward zero, as the count of whole seconds should.
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
  return elapsed_text(secs);
}

std::optional<std::string> current_title(AppState& app) {
  if (!app.db) return std::nullopt;
  try {
    return title_for(commands::get_running_entry(*app.db), app.clock->now());
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace bc::tray
