#include "backup/restore.h"

#include "db/record_rows.h"

namespace bc::backup {

namespace {

template <class R>
void insert_all(sqlite::Conn& c, std::string_view table, const std::vector<R>& rows) {
  sqlite::Stmt s(c, sqlite::insert_fields<R>(table));
  for (const R& r : rows) sqlite::bind_fields(s, r).run_with();
}

}  // namespace

void insert_rows(sqlite::Conn& c, const BackupData& data) {
  insert_all(c, "projects", data.projects);
  insert_all(c, "time_entries", data.entries);
  insert_all(c, "activity_segments", data.activity);
  insert_all(c, "assignment_rules", data.rules);

  sqlite::Stmt meta(c, "INSERT INTO meta (key, value) VALUES (?1, ?2)");
  for (const MetaPair& m : data.meta) {
    // A restored file never chooses where sync writes: the folder, the time
    // of the last pass and the name of the own sync file belong to this
    // installation.
    if (m.first == "device_id" || m.first == "sync_folder" || m.first == "sync_last") continue;
    meta.run_with(m.first, m.second);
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
