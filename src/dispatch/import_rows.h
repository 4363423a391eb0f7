// The import commands' rows of the command table.
#pragma once
#include "dispatch/command.h"

namespace bc::import {

void register_commands(CommandTable& t);

}  // namespace bc::import
