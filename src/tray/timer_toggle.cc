#include "tray/timer_toggle.h"

#include "commands/timer.h"

namespace bc::tray {

void toggle_timer(AppState& app) {
  if (!app.db) throw Error("the database is not open");
  auto running = commands::get_running_entry(*app.db);
  if (running)
    commands::stop_timer(*app.db, *app.clock, running->id);
  else
    commands::start_timer(*app.db, *app.clock, *app.ids, std::nullopt, "");
  if (app.events) app.events->emit_all("timer-changed", nullptr);
}

}  // namespace bc::tray
