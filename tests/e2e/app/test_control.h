// Test-only actions the end-to-end tests ask for where no page or WebDriver
// command reaches: SIGUSR2 makes the executable run the commands in the file
// named by BC_E2E_CONTROL_FILE, one a line, and then remove that file (the
// test waits for it to go):
//   toggle-hud            what a click on the tray icon does: shows hud under
//                         an icon at the top right of the primary monitor,
//                         or hides it
//   snapshot LABEL PATH   a PNG of that window's page (window_snapshot.h);
//                         PATH is the rest of the line
// Not SIGUSR1: the engine suspends threads with it for its garbage collector,
// and a process that takes it over hangs at the next collection.
#pragma once
#include "shell/shell_host.h"

namespace bc::e2e {

// Main thread, once the windows exist.
void install_control_on_signal(shell::ShellHost& host);

}  // namespace bc::e2e
