// The one error of every strict column read: a value of a storage class the
// field does not allow, worded as
//   "Invalid column type Real at index: 5, name: billable"
#pragma once
#include "db/sqlite.h"

namespace bc::sqlite {

// Throws Error naming the value's storage class, the 0-based column index
// and the column's name.
[[noreturn]] void throw_column_type(const Stmt& s, int col);

}  // namespace bc::sqlite
