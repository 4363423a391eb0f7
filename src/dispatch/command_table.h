// The whole command table: every module's rows in one place.
#pragma once
#include "dispatch/command.h"

namespace bc {

const CommandTable& command_table();

}  // namespace bc
