// The figures of all_time_stats from a day map and the days added to it for
// entries still waiting for the clock: the same as from one map holding both.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/sqlite.h"
#include "models/record_json.h"
#include "stats/stats_parts.h"
#include "time/local_time.h"
#include "util/json.h"

namespace bc::commands {
namespace {

using Days = std::vector<std::pair<const char*, int64_t>>;

DayMap map_of(const Days& days) {
  DayMap m;
  for (const auto& [d, secs] : days) m[*local::parse_date(d)] += secs;
  return m;
}

struct Case {
  const char* name;
  Days days, extra;
  const char* today;
  // total, active days, first day, best day (date, secs), best week (Monday, secs),
  // longest streak, current streak
  AllTimeStats want;
};

TEST(Summarise, CountsTheDaysAndThoseAddedForWaitingEntriesAsOneMap) {
  // 2024-06-17 and 2024-06-24 are Mondays.
  const std::vector<Case> cases = {
      {"nothing", {}, {}, "2024-06-20", {}},
      {"an added day before all others is the first",
       {{"2024-06-19", 60}},
       {{"2024-06-18", 30}},
       "2024-06-20",
       {90, 2, "2024-06-18", DayTotal{"2024-06-19", 60}, DayTotal{"2024-06-17", 90}, 0, {}, 2, 2}},
      {"a day in both maps counts once, with both sums",
       {{"2024-06-19", 40}, {"2024-06-20", 30}},
       {{"2024-06-20", 20}},
       "2024-06-20",
       {90, 2, "2024-06-19", DayTotal{"2024-06-20", 50}, DayTotal{"2024-06-17", 90}, 0, {}, 2, 2}},
      {"the later of two equal days and weeks wins",
       {{"2024-06-17", 100}, {"2024-06-24", 60}},
       {{"2024-06-25", 40}},
       "2024-06-30",
       {200, 3, "2024-06-17", DayTotal{"2024-06-17", 100}, DayTotal{"2024-06-24", 100}, 0, {}, 2, 0}},
      {"today's time only added still counts today",
       {{"2024-06-18", 10}, {"2024-06-19", 10}},
       {{"2024-06-20", 10}},
       "2024-06-20",
       {30, 3, "2024-06-18", DayTotal{"2024-06-20", 10}, DayTotal{"2024-06-17", 30}, 0, {}, 3, 3}},
      {"a day without a second breaks both streaks",
       {{"2024-06-16", 10}, {"2024-06-17", 10}, {"2024-06-18", 0}, {"2024-06-19", 10}},
       {},
       "2024-06-20",
       {30, 3, "2024-06-16", DayTotal{"2024-06-19", 10}, DayTotal{"2024-06-17", 20}, 0, {}, 2, 1}},
      {"time after today breaks no streak and makes none",
       {{"2024-06-19", 10}, {"2024-06-20", 10}},
       {{"2024-06-22", 10}},
       "2024-06-20",
       {30, 3, "2024-06-19", DayTotal{"2024-06-22", 10}, DayTotal{"2024-06-17", 30}, 0, {}, 2, 2}},
  };
  sqlite::Conn c = sqlite::Conn::open_memory();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const DayMap days = map_of(k.days), extra = map_of(k.extra);
    const local::Date today = *local::parse_date(k.today);
    std::string got = dump_compact(Json(stats_parts::summarise(c, days, extra, false, {}, today)));
    EXPECT_EQ(got, dump_compact(Json(k.want)));
    // The same figures with both maps made one.
    DayMap both = days;
    for (const auto& [d, secs] : extra) both[d] += secs;
    EXPECT_EQ(dump_compact(Json(stats_parts::summarise(c, both, {}, false, {}, today))), got);
  }
}

}  // namespace
}  // namespace bc::commands
