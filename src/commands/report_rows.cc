#include "commands/command_rows.h"

namespace bc::commands {

void register_reports(CommandTable& t) { (void)t; }

}  // namespace bc::commands
