#include "commands/entries.h"

#include "commands/entry_row.h"
#include "commands/tags.h"
#include "time/timestamp.h"
#include "util/error.h"
#include "util/text.h"

namespace bc::commands {

namespace {

constexpr const char* kInsertEntry =
    "INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, "
    "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// Running entries other than `except` end at now; one that starts later
// than now ends at its own start, never before it.
void end_running(sqlite::Conn& c, const std::string& now, const std::string* except) {
  if (except) {
    sqlite::Stmt(c, "UPDATE time_entries SET end = max(start, ?2) WHERE end IS NULL AND id != ?1")
        .bind(1, *except)
        .bind(2, now)
        .run();
  } else {
    sqlite::Stmt(c, "UPDATE time_entries SET end = max(start, ?1) WHERE end IS NULL")
        .bind(1, now)
        .run();
  }
}

}  // namespace

Interval normalize_interval(std::string_view start, const OptText& end) {
  Interval iv;
  iv.start = canon_ts(start);
  if (!end) return iv;
  iv.end = canon_ts(*end);
  if (*iv.end < iv.start) throw Error(kEndBeforeStart);
  return iv;
}

TimeEntry create_entry(Db& db, const Clock& clock, IdSource& ids, const EntryFields& f) {
  const Interval iv = normalize_interval(f.start, f.end);
  return db.with([&](sqlite::Conn& c) {
    const std::string id = ids.new_id();
    const std::string now = now_ts(clock);
    sqlite::Tx tx(c, true);
    if (!iv.end) end_running(c, now, nullptr);
    sqlite::Stmt(c, kInsertEntry)
        .bind(1, id)
        .bind(2, f.project_id)
        .bind(3, trim_white_space(f.description))
        .bind(4, iv.start)
        .bind(5, iv.end)
        .bind(6, f.billable.value_or(true))
        .bind(7, norm_tags(f.tags.value_or("")))
        .bind(8, now)
        .run();
    tx.commit();
    return fetch_entry(c, id);
  });
}

uint64_t create_entries(Db& db, const Clock& clock, IdSource& ids,
                        const std::vector<NewEntry>& items) {
  return db.with([&](sqlite::Conn& c) {
    const std::string now = now_ts(clock);
    sqlite::Tx tx(c, true);
    sqlite::Stmt insert(c, kInsertEntry);
    for (const NewEntry& item : items) {
      const std::string start = canon_ts(item.start);
      const std::string end = canon_ts(item.end);
      if (end < start) throw Error(kEndBeforeStart);
      insert.reset();
      insert.bind(1, ids.new_id())
          .bind(2, item.project_id)
          .bind(3, trim_white_space(item.description))
          .bind(4, start)
          .bind(5, end)
          .bind(6, item.billable.value_or(true))
          .bind(7, norm_tags(item.tags.value_or("")))
          .bind(8, now)
          .run();
    }
    tx.commit();
    return static_cast<uint64_t>(items.size());
  });
}

TimeEntry update_entry(Db& db, const Clock& clock, const std::string& id, const EntryFields& f) {
  const Interval iv = normalize_interval(f.start, f.end);
  return db.with([&](sqlite::Conn& c) {
    const std::string now = now_ts(clock);
    OptText tags;
    if (f.tags) tags = norm_tags(*f.tags);
    sqlite::Tx tx(c, true);
    if (!iv.end) end_running(c, now, &id);
    sqlite::Stmt(c,
                 "UPDATE time_entries SET project_id = ?2, description = ?3, start = ?4, end = ?5, "
                 "billable = COALESCE(?6, billable), tags = COALESCE(?7, tags) WHERE id = ?1")
        .bind(1, id)
        .bind(2, f.project_id)
        .bind(3, trim_white_space(f.description))
        .bind(4, iv.start)
        .bind(5, iv.end)
        .bind(6, f.billable)
        .bind(7, tags)
        .run();
    // An unknown id must not leave the other entries ended: fail before the
    // commit so the whole edit rolls back.
    if (c.changes() == 0) throw Error(kNoRows);
    tx.commit();
    return fetch_entry(c, id);
  });
}

void delete_entry(Db& db, const std::string& id) {
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt(c, "DELETE FROM time_entries WHERE id = ?1").bind(1, id).run();
  });
}

std::vector<TimeEntry> list_entries(Db& db, const std::string& from, const std::string& to) {
  return db.with([&](sqlite::Conn& c) {
    sqlite::Stmt s(c, std::string(kEntryColumns) +
                          " FROM time_entries WHERE start >= ?1 AND start <= ?2 ORDER BY start DESC");
    // Text comparison is time order only between Timestamps.
    s.bind(1, canon_ts(from)).bind(2, canon_ts(to));
    std::vector<TimeEntry> out;
    while (s.step()) out.push_back(map_entry(s));
    return out;
  });
}

}  // namespace bc::commands
