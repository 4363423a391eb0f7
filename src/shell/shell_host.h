// What the parts of the desktop shell (tray item, quick panel placement,
// shortcut, test harnesses) reach of the running application. Main thread only.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/app_state.h"
#include "dispatch/command.h"

namespace bc::shell {

class Notifier;

// Milliseconds on the monotonic clock (g_get_monotonic_time), immune to
// wall-clock steps.
int64_t monotonic_ms();

class ShellHost {
 public:
  virtual ~ShellHost() = default;
  virtual AppState& app() = 0;
  virtual const CommandTable& commands() = 0;
  // "main" or "hud"; null for any other label.
  virtual GtkWindow* window(std::string_view label) = 0;
  virtual WebKitWebView* view(std::string_view label) = 0;
  // Shows, unminimises and focuses main.
  virtual void show_main() = 0;
  // When hud last lost the focus (monotonic_ms); none before the first time.
  // The tray click uses it to keep the blurring click from reopening hud.
  virtual std::optional<int64_t> hud_blurred_at_ms() const = 0;
  virtual EventSink& events() = 0;
  virtual Notifier& notifier() = 0;
  // Ends the event loop; the process then exits normally.
  virtual void quit() = 0;
};

}  // namespace bc::shell
