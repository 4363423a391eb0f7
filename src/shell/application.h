// The desktop application's life: one GtkApplication (single instance), its
// start-up with the setup hook, the quit action and signals, and the restart.
// It owns the web context and scheme (shell/web_context.h), the configured
// windows (shell/shell_window.h) and the page bridge (shell/page_bridge.h).
// `run` is the whole start-up.
#pragma once
#include <functional>

#include "shell/service_override.h"
#include "shell/shell_host.h"

namespace bc {
class CommandTable;
}

namespace bc::shell {

struct RunOptions {
  // For test harnesses only: called once on the main thread right after the
  // setup hook, before the event loop answers any page.
  std::function<void(ShellHost&)> on_started;
  // For the end-to-end executable only: lets WebKitWebDriver drive the main
  // window's page (automation allowed, both views controlled by automation;
  // the session starts on main).
  bool automation = false;
  // For test executables only: stand-ins for dialogs, notifications and the
  // updater; not owned, must outlive the run. Null in the product.
  ServiceOverride* service_override = nullptr;
  // For test executables only: the table that answers the pages' commands
  // in place of the whole command table; not owned, must outlive the run.
  const CommandTable* commands = nullptr;
};

// Does not return while the application runs; ends the process itself.
[[noreturn]] void run(const RunOptions& options = {});

}  // namespace bc::shell
