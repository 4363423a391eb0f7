#include "commands/activity_list.h"

#include "commands/columns.h"
#include "commands/overlap_query.h"
#include "time/timestamp.h"

namespace bc::commands {

std::vector<ActivitySegment> list_activity(Db& db, const std::string& from, const std::string& to) {
  return db.with([&](sqlite::Conn& c) {
    const std::string lo = canon_ts(from);
    const std::string hi = canon_ts(to);
    // Equal starts keep the order of the start index: by rowid, descending.
    static const OverlapQuery query("id, app, detail, start, end, created_at, rowid",
                                    "FROM activity_segments", "", "", "ORDER BY 4 DESC, 7 DESC");
    sqlite::Stmt s(c, query.sql);
    query.bind(s, lo, hi);
    std::vector<ActivitySegment> out;
    while (s.step())
      out.push_back({col_text(s, 0), col_text(s, 1), col_opt_text(s, 2), col_text(s, 3),
                     col_text(s, 4), col_text(s, 5)});
    return out;
  });
}

}  // namespace bc::commands
