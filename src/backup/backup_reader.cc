#include "backup/backup_data.h"
#include "models/record_schemas.h"
#include "models/strict_reader.h"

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

}  // namespace bc::backup
