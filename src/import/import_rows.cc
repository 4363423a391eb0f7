#include "import/import_rows.h"

namespace bc::import {

void register_commands(CommandTable& t) { (void)t; }

}  // namespace bc::import
