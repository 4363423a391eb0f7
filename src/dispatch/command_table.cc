#include "dispatch/command_table.h"

#include "dispatch/backup_rows.h"
#include "dispatch/command_rows.h"
#include "dispatch/import_rows.h"
#include "dispatch/sync_rows.h"
#include "dispatch/team_rows.h"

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
