#include "dispatch/command_table.h"

#include "backup/backup_rows.h"
#include "commands/command_rows.h"
#include "import/import_rows.h"
#include "sync/sync_rows.h"
#include "team/team_rows.h"

namespace bc {

const CommandTable& command_table() {
  static const CommandTable table = [] {
    CommandTable t;
    register_core_commands(t);
    commands::register_tracking(t);
    commands::register_reports(t);
    backup::register_commands(t);
    sync::register_commands(t);
    team::register_commands(t);
    import::register_commands(t);
    return t;
  }();
  return table;
}

}  // namespace bc
