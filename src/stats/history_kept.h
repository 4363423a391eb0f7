// What the kept whole-history figures are made of, and its form in the
// database file between launches (table history_kept, db/history_log.h).
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "stats/stats.h"
#include "stats/stats_parts.h"

namespace bc::commands {

struct HistoryFigures {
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

  // ---- all_time_stats ----
  bool days_built = false;
  std::string until;  // day figures are settled up to here
  DayMap days;
  std::map<local::Date, int64_t> slices;  // slices per date; a date goes at 0
  // Finished entries whose day figures depend on the clock: they end after
  // until or start after it (or lie before 1970), by start text (empty for
  // a start that is not text) and rowid. Those that start by until are read
  // again on each call; the others count for nothing yet.
  std::set<std::pair<std::string, int64_t>> pending;
  std::map<int64_t, std::string> pending_start;
  int64_t sessions = 0;                 // finished entries that end after they start
  std::set<Session, Longer> longest;    // the longest of all, at most a few dozen
  bool longest_all = true;              // holds every measured session

  // ---- project_totals ----
  bool projects_built = false;  // and every sum exact
  std::map<std::string, stats_parts::ProjectSum, std::less<>> sums;
};

// A compact binary form; the same machine reads it back.
std::string encode_figures(const HistoryFigures& f);
// False for any text that is not a whole encoding (f is then unspecified).
bool decode_figures(std::string_view text, HistoryFigures& f);

}  // namespace bc::commands
