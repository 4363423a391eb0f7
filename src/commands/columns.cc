#include "commands/columns.h"

#include "db/column_type.h"

namespace bc::commands {

namespace {

// Through the column's value object: one call into the connection per
// column instead of three (type, text, length each take its mutex). Safe
// because Db serialises every use of the connection.
sqlite3_value* value(const sqlite::Stmt& s, int col) { return sqlite3_column_value(s.raw(), col); }

std::string value_text(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)));
}

}  // namespace

std::string col_text(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value(s, col);
  if (sqlite3_value_type(v) != SQLITE_TEXT) sqlite::throw_column_type(s, col);
  return value_text(v);
}

OptText col_opt_text(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value(s, col);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return std::nullopt;
  if (t != SQLITE_TEXT) sqlite::throw_column_type(s, col);
  return value_text(v);
}

bool col_flag(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value(s, col);
  if (sqlite3_value_type(v) != SQLITE_INTEGER) sqlite::throw_column_type(s, col);
  return sqlite3_value_int64(v) != 0;
}

OptNum col_opt_real(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value(s, col);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return std::nullopt;
  if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) sqlite::throw_column_type(s, col);
  return sqlite3_value_double(v);
}

}  // namespace bc::commands
