#include "backup/restore.h"


namespace bc::backup {

void insert_rows(sqlite::Conn& c, const BackupData& data) {
  sqlite::Stmt project(c,
                       "INSERT INTO projects (id, name, client, color, hourly_rate, budget_hours, "
                       "budget_period, archived, created_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  for (const Project& p : data.projects) {
    project.bind(1, p.id).bind(2, p.name).bind(3, p.client).bind(4, p.color);
    project.bind(5, p.hourly_rate).bind(6, p.budget_hours).bind(7, p.budget_period);
    project.bind(8, p.archived).bind(9, p.created_at);
    project.run();
    project.reset();
  }

  sqlite::Stmt entry(c,
                     "INSERT INTO time_entries (id, project_id, description, start, end, billable, "
                     "tags, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  for (const TimeEntry& e : data.entries) {
    entry.bind(1, e.id).bind(2, e.project_id).bind(3, e.description).bind(4, e.start);
    entry.bind(5, e.end).bind(6, e.billable).bind(7, e.tags).bind(8, e.created_at);
    entry.run();
    entry.reset();
  }

  sqlite::Stmt segment(c,
                       "INSERT INTO activity_segments (id, app, detail, start, end, created_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (const ActivitySegment& a : data.activity) {
    segment.bind(1, a.id).bind(2, a.app).bind(3, a.detail).bind(4, a.start);
    segment.bind(5, a.end).bind(6, a.created_at);
    segment.run();
    segment.reset();
  }

  sqlite::Stmt rule(c,
                    "INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)");
  for (const AssignmentRule& r : data.rules) {
    rule.bind(1, r.id).bind(2, r.match_type).bind(3, r.pattern).bind(4, r.project_id);
    rule.bind(5, r.created_at);
    rule.run();
    rule.reset();
  }

  sqlite::Stmt meta(c, "INSERT INTO meta (key, value) VALUES (?1, ?2)");
  for (const MetaPair& m : data.meta) {
    // A restored file never chooses where sync writes: the folder, the time
    // of the last pass and the name of the own sync file belong to this
    // installation.
    if (m.first == "device_id" || m.first == "sync_folder" || m.first == "sync_last") continue;
    meta.bind(1, m.first).bind(2, m.second);
    meta.run();
    meta.reset();
  }
}

void replace_data(sqlite::Conn& c, const BackupData& data) {
  // Immediate: the sampler commits on its own connection, and a deferred
  // transaction that has read could not take the write lock afterwards.
  sqlite::Tx tx(c, true);
  for (const char* table :
       {"assignment_rules", "activity_segments", "time_entries", "meta", "projects"}) {
    c.exec(std::string("DELETE FROM ") + table);
  }

  insert_rows(c, data);

  // Only the tables' own ids are left, so this keeps the tombstones of rows
  // the backup does not bring back.
  c.exec(
      "DELETE FROM tombstones WHERE entity = 'projects' AND id IN (SELECT id FROM projects);"
      "DELETE FROM tombstones WHERE entity = 'time_entries' AND id IN (SELECT id FROM time_entries);"
      "DELETE FROM tombstones WHERE entity = 'assignment_rules' "
      "AND id IN (SELECT id FROM assignment_rules);");
  tx.commit();
}

}  // namespace bc::backup
