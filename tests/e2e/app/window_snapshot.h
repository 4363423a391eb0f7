// The main window's page as the user sees it, as a PNG file: what is on the
// X display inside the webview's area (the window buttons floating over it
// included). WebDriver's own screenshot waits for a compositing update that
// a page drawn without hardware acceleration never sends, so the harness
// asks for this one instead:
//   BC_E2E_SHOT_FILE  where SIGUSR1 makes the executable write the PNG
//                     (through a temporary file, renamed when complete)
#pragma once
#include "shell/shell_host.h"

namespace bc::e2e {

// Main thread, once the windows exist.
void install_snapshot_on_signal(shell::ShellHost& host);

}  // namespace bc::e2e
