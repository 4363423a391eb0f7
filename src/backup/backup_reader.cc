#include "backup/backup_data.h"
#include "models/record_schemas.h"
#include "models/strict_reader.h"
#include "time/timestamp.h"

namespace bc::backup {
namespace {

const strict::Schema<BackupData>& backup_schema() {
  static const strict::Schema<BackupData> schema("BackupData", {
      strict::version("version", &BackupData::version),
      strict::list("projects", &BackupData::projects, project_schema()),
      strict::list("entries", &BackupData::entries, time_entry_schema()),
      strict::list("activity", &BackupData::activity, activity_segment_schema()),
      strict::list("rules", &BackupData::rules, assignment_rule_schema()),
      strict::text_pairs("meta", &BackupData::meta),
  });
  return schema;
}

}  // namespace

BackupData read_backup(std::string_view text) { return strict::read_document(text, backup_schema()); }

bool times_readable(const BackupData& d) {
  for (const Project& p : d.projects)
    if (!is_readable_ts(p.created_at)) return false;
  for (const TimeEntry& e : d.entries)
    if (!is_readable_ts(e.start) || (e.end && !is_readable_ts(*e.end)) || !is_readable_ts(e.created_at))
      return false;
  for (const ActivitySegment& a : d.activity)
    if (!is_readable_ts(a.start) || !is_readable_ts(a.end)) return false;
  for (const AssignmentRule& r : d.rules)
    if (!is_readable_ts(r.created_at)) return false;
  return true;
}

}  // namespace bc::backup
