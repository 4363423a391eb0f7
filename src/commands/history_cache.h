// The whole-history statistics (all_time_stats, project_totals) kept with
// the connection and brought up to date with the rows written since the
// last call, so that a call after a small change costs what changed.
//
// Every insert, delete and update of a finished entry's times or project
// through the connection, whoever makes it (commands, sync, restore,
// imports, foreign-key actions), is logged by temporary triggers into a
// temporary table, which a rolled-back write takes back with it. A call
// applies the log to what it keeps. It starts over from every row when
// another connection has written (PRAGMA data_version), the zone changed,
// the clock went back, or the log grew too long to be worth reading; inside
// an open transaction it computes afresh and keeps nothing.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/clock.h"
#include "commands/entry_span.h"
#include "commands/stats.h"
#include "commands/stats_parts.h"
#include "db/sqlite.h"

namespace bc::commands {

class HistoryCache {
 public:
  AllTimeStats all_time_stats(sqlite::Conn& c, const Clock& clock);
  std::vector<ProjectTotal> project_totals(sqlite::Conn& c);

 private:
  struct Session {
    int64_t seconds = 0;
    int64_t row = 0;
    std::string start;
  };
  // Longer first; of equal length the earlier row, as the query orders them.
  struct Longer {
    bool operator()(const Session& a, const Session& b) const {
      return a.seconds != b.seconds ? a.seconds > b.seconds : a.row < b.row;
    }
  };

  // Applies the log; false when the cache cannot be used now.
  bool catch_up(sqlite::Conn& c);
  void forget();
  void build_days(sqlite::Conn& c);
  void build_projects(sqlite::Conn& c);
  void find_longest(sqlite::Conn& c);
  // One row of the log or of a full scan: sign +1 adds the entry, -1 takes
  // it out. Columns: rowid, project_id, start, end.
  void apply_days(EntrySpan& span, int sign, sqlite::Stmt& row);
  void apply_projects(EntrySpan& span, int sign, sqlite::Stmt& row);
  void add_slices(int sign, const Instant& start, const Instant& end);
  void offer(Session s);

  std::optional<std::string> zone_;  // TZ, or none when unset
  int64_t data_version_ = -1;

  // ---- all_time_stats ----
  bool days_built_ = false;
  std::string until_;  // day figures are settled up to here
  Instant until_at_;
  DayMap days_;
  std::map<local::Date, int64_t> slices_;  // slices per date; a date goes at 0
  // Finished entries whose day figures depend on the clock: they end after
  // until_ or start after it (or lie before 1970), by start text (empty for
  // a start that is not text) and rowid. Those that start by until_ are read
  // again on each call; the others count for nothing yet.
  std::set<std::pair<std::string, int64_t>> pending_;
  std::map<int64_t, std::string> pending_start_;
  stats_parts::DayFinder finder_;
  int64_t sessions_ = 0;  // finished entries that end after they start
  std::set<Session, Longer> longest_;  // the longest of all, at most kKeptSessions
  bool longest_all_ = true;            // holds every measured session
  std::optional<AllTimeStats> answer_;

  // ---- project_totals ----
  bool projects_built_ = false;
  std::map<std::string, stats_parts::ProjectSum, std::less<>> sums_;
};

// The cache kept with c, made on first use.
HistoryCache& history_cache(sqlite::Conn& c);

}  // namespace bc::commands
