#include "backup/gather.h"

#include <sqlite3.h>

#include "db/column_type.h"

namespace bc::backup {
namespace {

// Each column is read through its value, one call into the statement per
// column instead of three: this runs for every column of every row. The
// value is used at once, while Db gives the connection to this thread alone.
sqlite3_value* value_at(const sqlite::Stmt& s, int col) {
  return sqlite3_column_value(s.raw(), col);
}

// Assigning into the same record row after row reuses its strings' storage.
void text_of(sqlite3_value* v, std::string& out) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  out.assign(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
}

void req_text(const sqlite::Stmt& s, int col, std::string& out) {
  sqlite3_value* v = value_at(s, col);
  if (sqlite3_value_type(v) != SQLITE_TEXT) sqlite::throw_column_type(s, col);
  text_of(v, out);
}

void opt_text(const sqlite::Stmt& s, int col, OptText& out) {
  sqlite3_value* v = value_at(s, col);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) {
    out.reset();
    return;
  }
  if (t != SQLITE_TEXT) sqlite::throw_column_type(s, col);
  text_of(v, out ? *out : out.emplace());
}

OptNum opt_num(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value_at(s, col);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return std::nullopt;
  if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) sqlite::throw_column_type(s, col);
  return sqlite3_value_double(v);
}

bool flag(const sqlite::Stmt& s, int col) {
  sqlite3_value* v = value_at(s, col);
  if (sqlite3_value_type(v) != SQLITE_INTEGER) sqlite::throw_column_type(s, col);
  return sqlite3_value_int64(v) != 0;
}

template <class R, class Put>
void scan(sqlite::Conn& c, const char* sql, void (*read)(const sqlite::Stmt&, R&), Put put) {
  sqlite::Stmt s(c, sql);
  R row;
  while (s.step()) {
    read(s, row);
    put(row);
  }
}

}  // namespace

void backup_project_row(const sqlite::Stmt& s, Project& r) {
  req_text(s, 0, r.id);
  req_text(s, 1, r.name);
  opt_text(s, 2, r.client);
  req_text(s, 3, r.color);
  r.hourly_rate = opt_num(s, 4);
  r.budget_hours = opt_num(s, 5);
  opt_text(s, 6, r.budget_period);
  r.archived = flag(s, 7);
  req_text(s, 8, r.created_at);
}

void backup_entry_row(const sqlite::Stmt& s, TimeEntry& r) {
  req_text(s, 0, r.id);
  opt_text(s, 1, r.project_id);
  req_text(s, 2, r.description);
  req_text(s, 3, r.start);
  opt_text(s, 4, r.end);
  r.billable = flag(s, 5);
  req_text(s, 6, r.tags);
  req_text(s, 7, r.created_at);
}

void backup_activity_row(const sqlite::Stmt& s, ActivitySegment& r) {
  req_text(s, 0, r.id);
  req_text(s, 1, r.app);
  opt_text(s, 2, r.detail);
  req_text(s, 3, r.start);
  req_text(s, 4, r.end);
  req_text(s, 5, r.created_at);
}

void backup_rule_row(const sqlite::Stmt& s, AssignmentRule& r) {
  req_text(s, 0, r.id);
  req_text(s, 1, r.match_type);
  req_text(s, 2, r.pattern);
  req_text(s, 3, r.project_id);
  req_text(s, 4, r.created_at);
}

void backup_meta_row(const sqlite::Stmt& s, MetaPair& r) {
  req_text(s, 0, r.first);
  req_text(s, 1, r.second);
}

void gather(sqlite::Conn& c, BackupSink& sink) {
  scan<Project>(c,
                "SELECT id, name, client, color, hourly_rate, budget_hours, budget_period, "
                "archived, created_at FROM projects",
                backup_project_row, [&](const Project& r) { sink.project(r); });
  scan<TimeEntry>(c,
                  "SELECT id, project_id, description, start, end, billable, tags, created_at "
                  "FROM time_entries",
                  backup_entry_row, [&](const TimeEntry& r) { sink.entry(r); });
  scan<ActivitySegment>(c, "SELECT id, app, detail, start, end, created_at FROM activity_segments",
                        backup_activity_row, [&](const ActivitySegment& r) { sink.activity(r); });
  scan<AssignmentRule>(c,
                       "SELECT id, match_type, pattern, project_id, created_at FROM assignment_rules",
                       backup_rule_row, [&](const AssignmentRule& r) { sink.rule(r); });
  scan<MetaPair>(c,
                 "SELECT key, value FROM meta "
                 "WHERE key NOT IN ('device_id', 'sync_folder', 'sync_last')",
                 backup_meta_row, [&](const MetaPair& r) { sink.meta(r); });
}

}  // namespace bc::backup
