#include "backup/backup_rows.h"

namespace bc::backup {

void register_commands(CommandTable& t) { (void)t; }

}  // namespace bc::backup
