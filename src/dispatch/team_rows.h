// The team commands' rows of the command table.
#pragma once
#include "dispatch/command.h"

namespace bc::team {

void register_commands(CommandTable& t);

}  // namespace bc::team
