// The desktop application: one GtkApplication (single instance), the two
// configured windows with their webviews, the asset scheme, the command
// bridge and the lifecycle handlers. `run` is the whole start-up.
#pragma once
#include <functional>

#include "shell/shell_host.h"

namespace bc::shell {

struct RunOptions {
  // For test harnesses only: called once on the main thread right after the
  // setup hook, before the event loop answers any page.
  std::function<void(ShellHost&)> on_started;
};

// Does not return while the application runs; ends the process itself.
[[noreturn]] void run(const RunOptions& options = {});

}  // namespace bc::shell
