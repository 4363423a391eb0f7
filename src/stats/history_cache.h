// The whole-history statistics (all_time_stats, project_totals) kept with
// the connection and in the database file, brought up to date with the rows
// written since: a call after a small change, by any connection or program,
// and the first call of a new process cost what changed.
//
// The file's triggers log every change of a finished entry's times or
// project and count it (db/history_log.h). A call reads, in one read
// transaction, the count and the log since the figures' stamp, and applies
// it; a gap in the log (more changes than it keeps, a write the triggers
// may have missed), a change of zone or of its rules, or the clock going
// back makes it read every row. Writes to other tables cost nothing. The
// figures are written back to the file after a full read and every few
// hundred changes, which also prunes the log. Inside an open transaction a
// call computes afresh and keeps nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/clock.h"
#include "stats/entry_span.h"
#include "stats/history_kept.h"
#include "stats/stats.h"
#include "stats/stats_parts.h"
#include "db/sqlite.h"

namespace bc::commands {

class HistoryCache {
 public:
  AllTimeStats all_time_stats(sqlite::Conn& c, const Clock& clock);
  std::vector<ProjectTotal> project_totals(sqlite::Conn& c);

  // The kept figures of the whole local days [from, to) inside [lo, hi],
  // each end two days or more inside it, so that an entry's stored text
  // (any RFC 3339 offset) cannot decide whether it is read for them. None
  // when the figures cannot give exactly what a scan of the range would:
  // not built, entries waiting for the clock or of over 4,000 days, days
  // past the settled figures or before 1970, odd days at the ends. Runs in
  // the caller's read transaction.
  struct WholeDays {
    int64_t from = 0, to = 0;
    DayMap days;
  };
  std::optional<WholeDays> whole_days(sqlite::Conn& c, const Instant& lo, const Instant& hi);

 private:
  using Session = HistoryFigures::Session;
  using Longer = HistoryFigures::Longer;

  // Brings the figures to the stamp of the open read transaction; false
  // when they cannot be kept now.
  bool catch_up(sqlite::Conn& c);
  void load(sqlite::Conn& c, int64_t stamp);
  // Best effort, after the read transaction ended.
  void maybe_keep(sqlite::Conn& c);
  void forget();
  void build_days(sqlite::Conn& c);
  void build_projects(sqlite::Conn& c);
  void find_longest(sqlite::Conn& c);
  AllTimeStats answer_days(sqlite::Conn& c, const Clock& clock);
  // One row of the log or of a full scan: sign +1 adds the entry, -1 takes
  // it out. Columns: rowid, project_id, start, end.
  void apply_days(EntrySpan& span, int sign, sqlite::Stmt& row);
  void apply_projects(EntrySpan& span, int sign, sqlite::Stmt& row);
  void add_slices(int sign, const Instant& start, const Instant& end);
  void offer(Session s);

  std::optional<std::optional<std::string>> zone_;  // TZ as last seen
  std::string zone_identity_;
  int64_t stamp_ = -1;       // the log count the figures are at; -1: none
  int64_t kept_stamp_ = -1;  // the stamp of the figures in the file, as last written or read
  bool built_now_ = false;   // a full read since they were last written
  bool file_read_ = false;   // the file's figures were looked at

  HistoryFigures f_;
  Instant until_at_;
  stats_parts::DayFinder finder_;
  std::optional<AllTimeStats> answer_;
  local::Date answer_day_;  // the today answer_ counted its current streak from
};

// The cache kept with c, made on first use.
HistoryCache& history_cache(sqlite::Conn& c);

}  // namespace bc::commands
