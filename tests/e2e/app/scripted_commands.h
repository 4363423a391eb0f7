// The end-to-end executable's command table: the product's, with every
// command able to fail on the test's word, so a test can make one step of a
// flow fail (a reload after a write) while the others run for real.
//   BC_E2E_COMMAND_FILE  JSON object read at each call: {"<command>": "<text>"}
//                        makes that command fail with that text, without
//                        running it; a missing file or key runs the command.
#pragma once
#include "dispatch/command.h"

namespace bc::e2e {

// Built once from the product's table; lives as long as the process.
const CommandTable& scripted_commands();

}  // namespace bc::e2e
