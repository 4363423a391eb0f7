#include "commands/columns.h"

#include <charconv>

#include "util/error.h"

namespace bc::commands {

namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

[[noreturn]] void wrong_type(const sqlite::Stmt& s, int col) {
  const char* name = sqlite3_column_name(s.raw(), col);
  char index[16];
  char* end = std::to_chars(index, index + sizeof index, col).ptr;
  throw Error(std::string("Invalid column type ") + type_name(s.type(col)) + " at index: " +
              std::string(index, end) + ", name: " + (name ? name : ""));
}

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
  if (sqlite3_value_type(v) != SQLITE_TEXT) wrong_type(s, col);
  return value_text(v);
}

OptText col_opt_text(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value(s, col);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return std::nullopt;
  if (t != SQLITE_TEXT) wrong_type(s, col);
  return value_text(v);
}

bool col_flag(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value(s, col);
  if (sqlite3_value_type(v) != SQLITE_INTEGER) wrong_type(s, col);
  return sqlite3_value_int64(v) != 0;
}

OptNum col_opt_real(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value(s, col);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return std::nullopt;
  if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) wrong_type(s, col);
  return sqlite3_value_double(v);
}

}  // namespace bc::commands
