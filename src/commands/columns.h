// Strict reads of single result columns, by value: the reads of
// db/record_rows.h, for rows that are not one record.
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
