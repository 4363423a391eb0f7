#include "import/ics_import.h"

#include "import/import_file.h"
#include "time/timestamp.h"
#include "util/text.h"

namespace bc::import {

ImportResult store_ics(sqlite::Conn& c, const std::vector<IcsEvent>& events, const std::string& now,
                       IdSource& ids) {
  ImportResult r;
  r.source = "calendar";
  sqlite::Stmt add(c,
                   "INSERT INTO time_entries (id, project_id, description, start, end, created_at) "
                   "VALUES (?1, NULL, ?2, ?3, ?4, ?5)");
  for (const IcsEvent& ev : events) {
    std::optional<Instant> start, end;
    if (ev.start && ev.end) {
      start = to_instant(*ev.start);
      end = to_instant(*ev.end);
    }
    if (!start || !end || *end < *start) {
      ++r.skipped;
      continue;
    }
    add.reset();
    add.bind(1, ids.new_id())
        .bind(2, trim_white_space(ev.summary))
        .bind(3, format_ts(*start))
        .bind(4, format_ts(*end))
        .bind(5, now)
        .run();
    ++r.entries;
  }
  return r;
}

ImportResult import_ics(Db& db, const Clock& clock, IdSource& ids, const std::string& path) {
  std::vector<IcsEvent> events =
      read_ics_events(read_import_file(path));
  return db.with([&](sqlite::Conn& c) {
    sqlite::Tx tx(c, true);
    ImportResult r = store_ics(c, events, now_ts(clock), ids);
    tx.commit();
    return r;
  });
}

}  // namespace bc::import
