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
  Instant start;
  try {
    start = parse_instant(running->start);
  } catch (const Error&) {
    return std::nullopt;
  }
  // In whole seconds over the instants: every stored year (0000..9999)
  // fits, where nanosecond time points end in 1677 and 2262. Elapsed time
  // is not negative here, so flooring counts whole seconds as cutting would.
  return elapsed_text(whole_seconds_between(start, to_instant(now)));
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
