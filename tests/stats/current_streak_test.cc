// The current streak of all_time_stats: days in a row with time up to
// today (or yesterday while today has none), in local days of the zone,
// the same from the kept figures as from every row.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "stats/history_cache.h"
#include "stats/stats.h"
#include "stats_fixture.h"
#include "time/timestamp.h"

namespace bc::commands {
namespace {

using test::ReportsApp;
using test::ZoneGuard;

struct Span {
  const char* start;
  const char* end;
};

struct Case {
  const char* name;
  const char* zone;
  const char* now;
  std::vector<Span> entries;
  int64_t streak;
};

struct CurrentStreak : ::testing::Test {
  ReportsApp t;

  int64_t cached() {
    return t.db().with([&](sqlite::Conn& c) { return all_time_stats(c, t.clock).current_streak_days; });
  }
  int64_t fresh() {
    return t.db().with([&](sqlite::Conn& c) { return fresh_all_time_stats(c, t.clock).current_streak_days; });
  }
};

TEST_F(CurrentStreak, CountsLocalDaysBackFromTodayOrYesterday) {
  const std::vector<Case> cases = {
      {"nothing stored", "Europe/Berlin", "2024-06-20T12:00:00Z", {}, 0},
      {"today only", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-20T09:00:00+02:00", "2024-06-20T10:00:00+02:00"}}, 1},
      {"yesterday and the day before, none yet today", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-19T09:00:00+02:00", "2024-06-19T10:00:00+02:00"},
        {"2024-06-18T09:00:00+02:00", "2024-06-18T10:00:00+02:00"}},
       2},
      {"a day without time ends the count", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-20T09:00:00+02:00", "2024-06-20T10:00:00+02:00"},
        {"2024-06-19T09:00:00+02:00", "2024-06-19T10:00:00+02:00"},
        {"2024-06-17T09:00:00+02:00", "2024-06-17T10:00:00+02:00"}},
       2},
      {"time two days ago only", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-18T09:00:00+02:00", "2024-06-18T10:00:00+02:00"}}, 0},
      {"a day of less than a second breaks the run", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-20T09:00:00+02:00", "2024-06-20T10:00:00+02:00"},
        {"2024-06-19T09:00:00+02:00", "2024-06-19T09:00:00.400+02:00"},
        {"2024-06-18T09:00:00+02:00", "2024-06-18T10:00:00+02:00"}},
       1},
      {"less than a second today counts from yesterday", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-20T09:00:00+02:00", "2024-06-20T09:00:00.400+02:00"},
        {"2024-06-19T09:00:00+02:00", "2024-06-19T10:00:00+02:00"}},
       1},
      {"an entry across midnight gives both days", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-19T23:00:00+02:00", "2024-06-20T01:00:00+02:00"}}, 2},
      {"time tomorrow does not count", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-21T09:00:00+02:00", "2024-06-21T10:00:00+02:00"}}, 0},
      {"running entries do not count", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-20T09:00:00+02:00", nullptr}}, 0},
      // 23:30Z on the 19th is the 20th in Berlin, the 19th in New York.
      {"Berlin's today", "Europe/Berlin", "2024-06-20T12:00:00Z",
       {{"2024-06-19T23:30:00Z", "2024-06-19T23:59:00Z"}, {"2024-06-18T12:00:00Z", "2024-06-18T13:00:00Z"}}, 1},
      {"New York's yesterday", "America/New_York", "2024-06-20T12:00:00Z",
       {{"2024-06-19T23:30:00Z", "2024-06-19T23:59:00Z"}, {"2024-06-18T12:00:00Z", "2024-06-18T13:00:00Z"}}, 2},
      // 23:30Z on the 20th is already the 21st in Tokyo: the 20th is its yesterday.
      {"today by the zone's clock", "Asia/Tokyo", "2024-06-20T23:30:00Z",
       {{"2024-06-20T09:00:00+09:00", "2024-06-20T10:00:00+09:00"},
        {"2024-06-19T09:00:00+09:00", "2024-06-19T10:00:00+09:00"}},
       2},
      {"across the spring change of clocks", "Europe/Berlin", "2024-04-01T10:00:00Z",
       {{"2024-03-30T23:30:00+01:00", "2024-03-30T23:45:00+01:00"},
        {"2024-03-31T01:30:00+01:00", "2024-03-31T03:30:00+02:00"},
        {"2024-04-01T00:10:00+02:00", "2024-04-01T00:20:00+02:00"}},
       3},
      {"across the autumn change of clocks", "Europe/Berlin", "2024-10-28T10:00:00Z",
       {{"2024-10-26T23:30:00+02:00", "2024-10-26T23:45:00+02:00"},
        {"2024-10-27T02:30:00+01:00", "2024-10-27T02:40:00+01:00"},
        {"2024-10-28T00:10:00+01:00", "2024-10-28T00:20:00+01:00"}},
       3},
  };
  for (const Case& k : cases) {
    ReportsApp app;
    ZoneGuard zone(k.zone);
    app.clock.set(k.now);
    for (const Span& e : k.entries)
      app.entry(e.start, e.end ? std::optional<std::string>(e.end) : std::nullopt);
    auto cached = app.db().with([&](sqlite::Conn& c) { return all_time_stats(c, app.clock).current_streak_days; });
    auto fresh = app.db().with([&](sqlite::Conn& c) { return fresh_all_time_stats(c, app.clock).current_streak_days; });
    EXPECT_EQ(cached, k.streak) << k.name;
    EXPECT_EQ(fresh, k.streak) << k.name;
  }
}

// A run of more than two years counts whole: nothing cuts it at a year.
TEST_F(CurrentStreak, ALongRunCountsWhole) {
  ZoneGuard zone("Europe/Berlin");
  t.clock.set("2024-06-20T12:00:00Z");
  const int64_t now_s = 1718884800;  // 2024-06-20T12:00:00Z
  for (int d = 1; d <= 800; ++d) {
    int64_t at = (now_s - int64_t{d} * 86400) * 1000;
    t.entry(format_ts(from_unix_millis(at)), format_ts(from_unix_millis(at + 3600 * 1000)));
  }
  EXPECT_EQ(cached(), 800);
  EXPECT_EQ(fresh(), 800);
}

// The kept answer follows the day's turn with nothing written, and a write
// after it.
TEST_F(CurrentStreak, TheKeptFiguresFollowTheDaysTurn) {
  ZoneGuard zone("Europe/Berlin");
  t.clock.set("2024-06-20T20:00:00Z");  // 22:00 in Berlin
  t.entry("2024-06-19T09:00:00+02:00", "2024-06-19T10:00:00+02:00");
  t.entry("2024-06-20T09:00:00+02:00", "2024-06-20T10:00:00+02:00");
  EXPECT_EQ(cached(), 2);
  t.clock.advance(std::chrono::hours(4));  // the 21st: the run stands until its end
  EXPECT_EQ(cached(), 2);
  t.clock.advance(std::chrono::hours(24));  // the 22nd: the 21st had none
  EXPECT_EQ(cached(), 0);
  EXPECT_EQ(fresh(), 0);
  t.entry("2024-06-21T09:00:00+02:00", "2024-06-21T10:00:00+02:00");
  EXPECT_EQ(cached(), 3);
  EXPECT_EQ(fresh(), 3);
}

}  // namespace
}  // namespace bc::commands
