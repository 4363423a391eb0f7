// The backup commands' rows of the command table.
#pragma once
#include "dispatch/command.h"

namespace bc::backup {

void register_commands(CommandTable& t);

}  // namespace bc::backup
