// Records to and from rows, made from their field lists (models/record_fields.h):
// column i of a row is field i, parameter ?i+1 of a statement is field i.
//
// The reads are strict. SQLite would silently convert a value of another
// storage class (a REAL read as text, a TEXT read as 0); these refuse it, so
// a damaged row fails with a clear text instead of turning into a wrong
// record:
//   "Invalid column type Real at index: 5, name: billable"
#pragma once
#include <string>

#include "db/sqlite.h"
#include "models/record_fields.h"

namespace bc::sqlite {

// One column into a field of that kind. A text assigned into an existing
// string reuses its storage, so one record can serve every row of a query.
void read_column(const Stmt& s, int col, std::string& out);  // TEXT only
void read_column(const Stmt& s, int col, OptText& out);      // TEXT, or NULL as none
void read_column(const Stmt& s, int col, bool& out);         // INTEGER only; non-zero is true
void read_column(const Stmt& s, int col, OptNum& out);       // INTEGER or REAL, or NULL as none
void read_column(const Stmt& s, int col, double& out);       // INTEGER or REAL, or NULL as 0
void read_column(const Stmt& s, int col, int64_t& out);      // INTEGER only

// Fills every field of r from the row, column i into field i.
template <class R>
void read_row(const Stmt& s, R& r) {
  int col = 0;
  for_each_field<R>([&](const auto& f) { read_column(s, col++, r.*f.member); });
}

template <class R>
R read_row(const Stmt& s) {
  R r;
  read_row(s, r);
  return r;
}

// The same row read as SQLite converts values, for a list that shows what it
// can of a damaged row rather than failing whole.
inline void convert_column(const Stmt& s, int col, std::string& out) { out = s.text(col); }
inline void convert_column(const Stmt& s, int col, OptText& out) { out = s.opt_text(col); }
inline void convert_column(const Stmt& s, int col, double& out) { out = s.real(col); }

template <class R>
R read_row_converted(const Stmt& s) {
  R r;
  int col = 0;
  for_each_field<R>([&](const auto& f) { convert_column(s, col++, r.*f.member); });
  return r;
}

// "SELECT <every field's column>", for a query whose rows read_row reads.
template <class R>
const std::string& select_fields() {
  static const std::string sql = "SELECT " + column_list<R>();
  return sql;
}

// "INSERT INTO <table> (<columns>) VALUES (?1, ..., ?n)".
template <class R>
std::string insert_fields(std::string_view table) {
  std::string sql = "INSERT INTO " + std::string(table) + " (" + column_list<R>() + ") VALUES (";
  for (size_t i = 1; i <= field_count<R>(); ++i) sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
  return sql + ")";
}

// Binds every field of r to ?1, ?2 ... in field order.
template <class R>
Stmt& bind_fields(Stmt& s, const R& r) {
  int i = 0;
  for_each_field<R>([&](const auto& f) { s.bind(++i, r.*f.member); });
  return s;
}

}  // namespace bc::sqlite
