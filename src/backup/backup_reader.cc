#include "backup/backup_data.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "models/record_schemas.h"
#include "time/timestamp.h"

namespace bc::backup {
namespace {

// Keeps, in order, the records for which fix (which may change them) says so.
template <class R, class Fix>
void keep_if(std::vector<R>& v, Fix fix) {
  size_t kept = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!fix(v[i])) continue;
    if (kept != i) v[kept] = std::move(v[i]);
    ++kept;
  }
  v.resize(kept);
}

}  // namespace

BackupData read_backup(std::string_view text) { return strict::read_document(text, schema_of<BackupData>()); }

void canon_times(BackupData& d) {
  std::unordered_set<std::string> dropped;
  keep_if(d.projects, [&](Project& p) {
    if (canon_ts_in_place(p.created_at)) return true;
    dropped.insert(p.id);
    return false;
  });
  keep_if(d.entries, [&](TimeEntry& e) {
    if (!canon_ts_in_place(e.start) || !canon_ts_in_place(e.end) || !canon_ts_in_place(e.created_at))
      return false;
    if (e.project_id && dropped.count(*e.project_id)) e.project_id.reset();
    return true;
  });
  keep_if(d.activity, [](ActivitySegment& a) {
    return canon_ts_in_place(a.start) && canon_ts_in_place(a.end) && canon_ts_in_place(a.created_at);
  });
  keep_if(d.rules, [&](AssignmentRule& r) {
    return canon_ts_in_place(r.created_at) && !dropped.count(r.project_id);
  });
}

}  // namespace bc::backup
