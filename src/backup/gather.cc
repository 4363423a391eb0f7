#include "backup/gather.h"

#include <type_traits>

#include "db/record_rows.h"

namespace bc::backup {
namespace {

void read_meta(const sqlite::Stmt& s, MetaPair& r) {
  sqlite::read_column(s, 0, r.first);
  sqlite::read_column(s, 1, r.second);
}

// One record serves every row of a query: assigning into its strings
// reuses their storage.
template <class R, class Put>
void scan(sqlite::Conn& c, const std::string& sql, Put put) {
  sqlite::Stmt s(c, sql);
  R row;
  while (s.step()) {
    if constexpr (std::is_same_v<R, MetaPair>)
      read_meta(s, row);
    else
      sqlite::read_row(s, row);
    put(row);
  }
}

template <class R>
std::string select_from(const char* table) {
  return sqlite::select_fields<R>() + " FROM " + table;
}

}  // namespace

void gather(sqlite::Conn& c, BackupSink& sink) {
  scan<Project>(c, select_from<Project>("projects"), [&](const Project& r) { sink.project(r); });
  scan<TimeEntry>(c, select_from<TimeEntry>("time_entries"),
                  [&](const TimeEntry& r) { sink.entry(r); });
  scan<ActivitySegment>(c, select_from<ActivitySegment>("activity_segments"),
                        [&](const ActivitySegment& r) { sink.activity(r); });
  scan<AssignmentRule>(c, select_from<AssignmentRule>("assignment_rules"),
                       [&](const AssignmentRule& r) { sink.rule(r); });
  scan<MetaPair>(c,
                 "SELECT key, value FROM meta "
                 "WHERE key NOT IN ('device_id', 'sync_folder', 'sync_last')",
                 [&](const MetaPair& r) { sink.meta(r); });
}

}  // namespace bc::backup
