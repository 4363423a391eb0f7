// Window building: one configured window with its webview and page. Closing
// only hides it; hud also hides when it loses the focus or gets Escape; its
// page stays on the application's origin, and a link the user follows to an
// address of the opener's scope opens in the system's browser instead.
// Main thread only.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/app_config.h"
#include "shell/page_bridge.h"
#include "shell/shell_events.h"

namespace bc::shell {

// One window with its webview.
struct ShellWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// What every window is built in; none of it is owned.
struct WindowParts {
  GtkApplication* gtk = nullptr;
  // The first window's view gets this context; every later one is related
  // to the first, `related`.
  WebKitWebContext* web = nullptr;
  WebKitWebView* related = nullptr;
  bool automation = false;
  PageBridge* bridge = nullptr;
  ShellEvents* events = nullptr;
  // Set to monotonic_ms() each time hud loses the focus.
  std::optional<int64_t>* hud_blurred_at = nullptr;
};

// Builds the window of `cfg`, connects its page to the bridge and the
// events, loads the page and shows the window when cfg.visible.
// `fonts_script` runs in the page before any of its own scripts.
std::unique_ptr<ShellWindow> build_window(const WindowConfig& cfg, const std::string& fonts_script,
                                          const WindowParts& parts);

}  // namespace bc::shell
