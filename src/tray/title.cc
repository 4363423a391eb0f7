#include "tray/title.h"

#include <charconv>

#include "commands/timer.h"
#include "time/timestamp.h"

namespace bc::tray {

namespace {

void append_number(std::string& out, int64_t v, int min_digits) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (int n = static_cast<int>(r.ptr - buf); n < min_digits; ++n) out += '0';
  out.append(buf, r.ptr);
}

}  // namespace

std::string elapsed_text(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  std::string out;
  append_number(out, seconds / 3600, 1);
  out += ':';
  append_number(out, seconds % 3600 / 60, 2);
  out += ':';
  append_number(out, seconds % 60, 2);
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
