// Strict reads of result columns. SQLite would silently convert a value of
// another storage class (a REAL read as text, a TEXT read as 0); these refuse
// it, so a damaged row fails its command with a clear text instead of turning
// into a wrong record:
//   "Invalid column type Real at index: 5, name: billable"
#pragma once
#include <string>

#include "db/sqlite.h"
#include "models/records.h"

namespace bc::commands {

// TEXT only.
std::string col_text(const sqlite::Stmt& s, int col);
// TEXT, or NULL as none.
OptText col_opt_text(const sqlite::Stmt& s, int col);
// INTEGER only; any non-zero value is true.
bool col_flag(const sqlite::Stmt& s, int col);
// INTEGER or REAL, or NULL as none.
OptNum col_opt_real(const sqlite::Stmt& s, int col);

}  // namespace bc::commands
