#include "commands/timer.h"

#include "commands/entry_row.h"
#include "time/timestamp.h"
#include "util/text.h"

namespace bc::commands {

TimeEntry start_timer(Db& db, const Clock& clock, IdSource& ids, const OptText& project_id,
                      const std::string& description) {
  return db.with([&](sqlite::Conn& c) {
    const std::string now = now_ts(clock);
    const std::string id = ids.new_id();
    sqlite::Tx tx(c, true);
    // An entry started in the future (another computer's clock, an edit)
    // ends at its own start: a zero-length entry, never one that ends
    // before it starts.
    // Kept: the history triggers make these writes slow to prepare, and a
    // start or a stop is the command a person sends most.
    sqlite::Stmt(c, "UPDATE time_entries SET end = max(start, ?1) WHERE end IS NULL", sqlite::Stmt::kKeep)
        .bind(1, now)
        .run();
    sqlite::Stmt(c,
                 "INSERT INTO time_entries (id, project_id, description, start, end, created_at) "
                 "VALUES (?1, ?2, ?3, ?4, NULL, ?5)",
                 sqlite::Stmt::kKeep)
        .bind(1, id)
        .bind(2, project_id)
        .bind(3, trim_white_space(description))
        .bind(4, now)
        .bind(5, now)
        .run();
    tx.commit();
    return fetch_entry(c, id);
  });
}

TimeEntry stop_timer(Db& db, const Clock& clock, const std::string& id) {
  return db.with([&](sqlite::Conn& c) {
    // As at a start: an entry that starts after now ends at its start.
    sqlite::Stmt(c, "UPDATE time_entries SET end = max(start, ?2) WHERE id = ?1 AND end IS NULL",
                 sqlite::Stmt::kKeep)
        .bind(1, id)
        .bind(2, now_ts(clock))
        .run();
    return fetch_entry(c, id);
  });
}

std::optional<TimeEntry> get_running_entry(Db& db) {
  return db.with([&](sqlite::Conn& c) -> std::optional<TimeEntry> {
    sqlite::Stmt s(c, std::string(kEntryColumns) +
                          " FROM time_entries WHERE end IS NULL ORDER BY start DESC LIMIT 1");
    if (!s.step()) return std::nullopt;
    return map_entry(s);
  });
}

}  // namespace bc::commands
