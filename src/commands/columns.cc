#include "commands/columns.h"

#include "db/record_rows.h"

namespace bc::commands {

namespace {

template <class V>
V column(const sqlite::Stmt& s, int col) {
  V out{};
  sqlite::read_column(s, col, out);
  return out;
}

}  // namespace

std::string col_text(const sqlite::Stmt& s, int col) { return column<std::string>(s, col); }
OptText col_opt_text(const sqlite::Stmt& s, int col) { return column<OptText>(s, col); }
bool col_flag(const sqlite::Stmt& s, int col) { return column<bool>(s, col); }
OptNum col_opt_real(const sqlite::Stmt& s, int col) { return column<OptNum>(s, col); }

}  // namespace bc::commands
