#include "commands/entry_row.h"

#include "commands/columns.h"
#include "util/error.h"

namespace bc::commands {

TimeEntry map_entry(const sqlite::Stmt& s) {
  TimeEntry e;
  e.id = col_text(s, 0);
  e.project_id = col_opt_text(s, 1);
  e.description = col_text(s, 2);
  e.start = col_text(s, 3);
  e.end = col_opt_text(s, 4);
  e.billable = col_flag(s, 5);
  e.tags = col_text(s, 6);
  e.created_at = col_text(s, 7);
  return e;
}

TimeEntry fetch_entry(sqlite::Conn& c, const std::string& id) {
  sqlite::Stmt s(c, std::string(kEntryColumns) + " FROM time_entries WHERE id = ?1", sqlite::Stmt::kKeep);
  s.bind(1, id);
  if (!s.step()) throw Error(kNoRows);
  return map_entry(s);
}

}  // namespace bc::commands
