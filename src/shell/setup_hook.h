// The setup hook: runs once on the main thread after the windows exist and
// before any page call is answered. Opens the store, registers Db and the two
// switches, then starts every background activity in its fixed order.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>

#include "app/app_state.h"
#include "app/startup.h"

namespace bc::shell {

// The steps whose work lives in other subsystems. Each throws Error on failure.
class SetupSteps {
 public:
  virtual ~SetupSteps() = default;
  virtual void start_sampler(const std::filesystem::path& db_path, Flag auto_tracking,
                             Flag domain_detail) = 0;
  virtual void start_sync_loop(AppState& app) = 0;
  virtual void register_shortcut() = 0;
  virtual void notify(const std::string& title, const std::string& body) = 0;
  virtual void create_tray() = 0;
  virtual void start_title_ticker() = 0;
};

inline constexpr const char* kShortcutFailurePrefix = "[hotkey] could not register Super+Alt+T: ";
inline constexpr const char* kShortcutFailureTitle = "Quick-timer shortcut unavailable";
inline constexpr const char* kShortcutFailureBody =
    "Another app is using Super+Alt+T, so the global start/stop shortcut is off. The menu-bar timer "
    "still works.";

// Returns false with the fatal failure in err; `diag` takes the diagnostic
// lines that do not stop start-up.
bool run_setup_hook(AppState& app, SetupSteps& steps, StartupError& err, std::ostream& diag);

}  // namespace bc::shell
