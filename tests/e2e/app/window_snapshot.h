// The main window's page as the user sees it, as a PNG file: what is on the
// X display inside the webview's area (the window buttons floating over it
// included). WebDriver's own screenshot waits for a compositing update that
// a page drawn without hardware acceleration never sends, so the harness
// asks for this one instead (test_control.h's "snapshot"), written through a
// temporary file renamed when complete.
#pragma once
#include <string>
#include <string_view>

#include "shell/shell_host.h"

namespace bc::e2e {

// Writes the page of window `label` to the PNG file `target`; false (with a
// line on standard error) when it could not.
bool write_window_snapshot(shell::ShellHost& host, std::string_view label, const std::string& target);

}  // namespace bc::e2e
