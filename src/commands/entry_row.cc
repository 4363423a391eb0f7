#include "commands/entry_row.h"

#include "util/error.h"

namespace bc::commands {

TimeEntry map_entry(const sqlite::Stmt& s) { return sqlite::read_row<TimeEntry>(s); }

TimeEntry fetch_entry(sqlite::Conn& c, const std::string& id) {
  sqlite::Stmt s(c, std::string(kEntryColumns) + " FROM time_entries WHERE id = ?1", sqlite::Stmt::kKeep);
  s.bind(1, id);
  if (!s.step()) throw Error(kNoRows);
  return map_entry(s);
}

}  // namespace bc::commands
