// The sync commands' rows of the command table.
#pragma once
#include "dispatch/command.h"

namespace bc::sync {

void register_commands(CommandTable& t);

}  // namespace bc::sync
