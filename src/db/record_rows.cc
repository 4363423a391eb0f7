#include "db/record_rows.h"

#include "db/column_type.h"

namespace bc::sqlite {

namespace {

// Through the column's value object: one call into the connection per
// column instead of three (type, text, length each take its mutex). Safe
// because Db serialises every use of the connection.
sqlite3_value* value_at(const Stmt& s, int col) { return sqlite3_column_value(s.raw(), col); }

void text_of(sqlite3_value* v, std::string& out) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  out.assign(p ? p : "", p ? static_cast<size_t>(sqlite3_value_bytes(v)) : 0);
}

}  // namespace

void read_column(const Stmt& s, int col, std::string& out) {
  sqlite3_value* v = value_at(s, col);
  if (sqlite3_value_type(v) != SQLITE_TEXT) throw_column_type(s, col);
  text_of(v, out);
}

void read_column(const Stmt& s, int col, OptText& out) {
  sqlite3_value* v = value_at(s, col);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) {
    out.reset();
    return;
  }
  if (t != SQLITE_TEXT) throw_column_type(s, col);
  text_of(v, out ? *out : out.emplace());
}

void read_column(const Stmt& s, int col, bool& out) {
  sqlite3_value* v = value_at(s, col);
  if (sqlite3_value_type(v) != SQLITE_INTEGER) throw_column_type(s, col);
  out = sqlite3_value_int64(v) != 0;
}

void read_column(const Stmt& s, int col, OptNum& out) {
  sqlite3_value* v = value_at(s, col);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) {
    out.reset();
    return;
  }
  if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) throw_column_type(s, col);
  out = sqlite3_value_double(v);
}

void read_column(const Stmt& s, int col, double& out) {
  OptNum v;
  read_column(s, col, v);
  out = v.value_or(0.0);
}

void read_column(const Stmt& s, int col, int64_t& out) {
  sqlite3_value* v = value_at(s, col);
  if (sqlite3_value_type(v) != SQLITE_INTEGER) throw_column_type(s, col);
  out = sqlite3_value_int64(v);
}

}  // namespace bc::sqlite
