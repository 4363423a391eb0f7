#include "shell/setup_hook.h"

#include "backup/backup_commands.h"
#include "util/error.h"

namespace bc::shell {

bool run_setup_hook(AppState& app, SetupSteps& steps, StartupError& err, std::ostream& diag) {
  // Directories, database, schema, seed, both switches and Db. The sampler
  // never touches Db, so starting it right after is the same as starting it
  // between the switches and Db.
  if (!open_store(app, err, diag)) return false;
  backup::remove_snapshot_leftover(app.paths.data_dir);

  try {
    steps.start_sampler(app.paths.data_dir / kDbFileName, app.auto_tracking, app.domain_detail);
  } catch (const std::exception& e) {
    err = {"failed to spawn thread", e.what()};
    return false;
  }
  try {
    steps.start_sync_loop(app);
  } catch (const std::exception& e) {
    err = {"failed to spawn thread", e.what()};
    return false;
  }
  try {
    steps.register_shortcut();
  } catch (const std::exception& e) {
    diag << kShortcutFailurePrefix << e.what() << "\n" << std::flush;
    try {
      steps.notify(kShortcutFailureTitle, kShortcutFailureBody);
    } catch (const std::exception&) {
      // A missing notification service must not stop start-up.
    }
  }
  try {
    steps.create_tray();
  } catch (const std::exception& e) {
    err = {"failed to create the tray icon", e.what()};
    return false;
  }
  try {
    steps.start_title_ticker();
  } catch (const std::exception& e) {
    err = {"failed to spawn thread", e.what()};
    return false;
  }
  return true;
}

}  // namespace bc::shell
