#include "commands/command_rows.h"

namespace bc::commands {

void register_tracking(CommandTable& t) { (void)t; }

}  // namespace bc::commands
