#include "sync/sync_rows.h"

namespace bc::sync {

void register_commands(CommandTable& t) { (void)t; }

}  // namespace bc::sync
