// The environment the shell sets for its web engine's processes (which
// inherit it), kept out of the programs it opens for the user: a browser
// built on the same engine would otherwise run with this tuning too.
#pragma once
#include <string>
#include <vector>

namespace bc::shell {

// Sets each tuning variable that is not set already; a value the user set
// is kept. Call once, before the first web view.
void tune_engine_env();

// The names tune_engine_env set in this process, not the user's own.
const std::vector<std::string>& engine_env_set_here();

}  // namespace bc::shell
