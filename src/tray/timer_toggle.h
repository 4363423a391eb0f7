// The start/stop toggle shared by the tray menu and the global shortcut.
#pragma once
#include "app/app_state.h"

namespace bc::tray {

// Starts a timer with no project and an empty description when none runs,
// else stops the running one; then sends "timer-changed" to every window.
// Throws Error with the timer operation's text; nothing is sent then.
void toggle_timer(AppState& app);

}  // namespace bc::tray
