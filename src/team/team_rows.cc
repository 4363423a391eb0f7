#include "team/team_rows.h"

namespace bc::team {

void register_commands(CommandTable& t) { (void)t; }

}  // namespace bc::team
