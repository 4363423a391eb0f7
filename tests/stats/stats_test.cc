#include "stats/stats.h"

#include <gtest/gtest.h>

#include <map>

#include "stats_fixture.h"
#include "util/error.h"

namespace bc::commands {
namespace {

using test::ReportsApp;
using test::ZoneGuard;
using Days = std::map<std::string, int64_t>;

struct Stats : ::testing::Test {
  ReportsApp t;

  Days days(const std::string& from, const std::string& to) {
    Days out;
    for (const DayTotal& d :
         t.db().with([&](sqlite::Conn& c) { return daily_totals(c, from, to); }))
      out[d.day] = d.seconds;
    return out;
  }
  Days all_days() { return days("1970-01-01T00:00:00.000Z", "2100-01-01T00:00:00.000Z"); }
  AllTimeStats all() {
    return t.db().with([&](sqlite::Conn& c) { return all_time_stats(c, t.clock); });
  }
  std::vector<ProjectTotal> projects() {
    return t.db().with([&](sqlite::Conn& c) { return project_totals(c); });
  }
};

// Splitting at local midnight, zone by zone. Each case is one entry given in
// local time with its offset, and the seconds each local date receives.
struct SplitCase {
  const char* zone;
  const char* start;
  const char* end;
  Days expect;
};

TEST_F(Stats, SplitsEntriesAtLocalMidnight) {
  const SplitCase cases[] = {
      // Across an ordinary midnight.
      {"UTC", "2024-06-03T22:00:00Z", "2024-06-04T02:00:00Z",
       {{"2024-06-03", 7200}, {"2024-06-04", 7200}}},
      {"America/New_York", "2024-06-03T22:00:00-04:00", "2024-06-04T02:00:00-04:00",
       {{"2024-06-03", 7200}, {"2024-06-04", 7200}}},
      // Daylight-saving changes away from midnight: 23 h and 25 h days.
      {"America/New_York", "2024-03-10T00:00:00-05:00", "2024-03-11T00:00:00-04:00",
       {{"2024-03-10", 82800}}},
      {"America/New_York", "2024-11-03T00:00:00-04:00", "2024-11-04T00:00:00-05:00",
       {{"2024-11-03", 90000}}},
      // Midnight does not exist (23:59:59 -> 01:00): Saturday 09:00 to
      // Sunday 12:00 is 15 h on Saturday and 11 h on Sunday.
      {"America/Santiago", "2024-09-07T09:00:00-04:00", "2024-09-08T12:00:00-03:00",
       {{"2024-09-07", 54000}, {"2024-09-08", 39600}}},
      {"Asia/Beirut", "2024-03-30T22:00:00+02:00", "2024-03-31T02:00:00+03:00",
       {{"2024-03-30", 7200}, {"2024-03-31", 3600}}},
      // Midnight happens twice (01:00 -> 00:00): the first 00:00 already
      // belongs to Sunday, so Saturday noon to Sunday noon is 12 h + 13 h.
      {"America/Havana", "2024-11-02T12:00:00-04:00", "2024-11-03T12:00:00-05:00",
       {{"2024-11-02", 43200}, {"2024-11-03", 46800}}},
      // The same two rules in a zone given as a POSIX rule (no zone files).
      {"CST6CDT,M3.2.0/0,M11.1.0/1", "2024-03-09T20:00:00-06:00", "2024-03-10T03:00:00-05:00",
       {{"2024-03-09", 14400}, {"2024-03-10", 7200}}},
      {"CST6CDT,M3.2.0/0,M11.1.0/1", "2024-11-02T23:00:00-05:00", "2024-11-03T02:00:00-06:00",
       {{"2024-11-02", 3600}, {"2024-11-03", 10800}}},
      // Fractions are dropped per slice: 1.6 s crossing midnight at 0.8 s.
      {"UTC", "2024-06-03T23:59:59.200Z", "2024-06-04T00:00:00.800Z",
       {{"2024-06-03", 0}, {"2024-06-04", 0}}},
  };
  for (const SplitCase& c : cases) {
    ReportsApp fresh;
    ZoneGuard zone(c.zone);
    fresh.entry(c.start, std::string(c.end));
    Days got;
    for (const DayTotal& d : fresh.db().with([&](sqlite::Conn& conn) {
           return daily_totals(conn, "2000-01-01T00:00:00Z", "2030-01-01T00:00:00Z");
         }))
      got[d.day] = d.seconds;
    EXPECT_EQ(got, c.expect) << c.zone << " " << c.start;
  }
}

// Clocks turned back from 00:01 to 23:01 (Newfoundland until 2011): the
// minute after midnight is already Sunday, the repeated hour is Saturday
// again. An entry that starts in the repeated hour counts for Saturday even
// after an earlier entry has asked about that Sunday.
TEST_F(Stats, RepeatedHourBeforeMidnightBelongsToItsOwnDate) {
  ZoneGuard zone("NST3:30NDT,M3.2.0/0:01,M11.1.0/0:01");
  t.entry("2010-11-06T22:00:00-02:30", "2010-11-07T02:00:00-03:30");
  t.entry("2010-11-06T23:30:00-03:30", "2010-11-06T23:50:00-03:30");
  EXPECT_EQ(days("2010-11-01T00:00:00.000Z", "2010-11-10T00:00:00.000Z"),
            (Days{{"2010-11-06", 7200 + 1200}, {"2010-11-07", 10800}}));
}

TEST_F(Stats, ClampsToTheRangeAndSkipsWhatCannotCount) {
  ZoneGuard zone("UTC");
  t.entry("2024-06-03T08:00:00.000Z", "2024-06-03T12:00:00.000Z");  // starts before from
  t.entry("2024-06-05T10:00:00.000Z", "2024-06-05T11:00:00.000Z");  // wholly after
  t.entry("2024-06-04T10:00:00.000Z", std::nullopt);                // running
  t.entry("2024-06-04T10:00:00.000Z", "2024-06-04T10:00:00.000Z");  // end == start
  t.entry("2024-06-04T10:00:00.000Z", "2024-06-04T10:00:00.400Z");  // 0.4 s alone
  t.entry("2024-06-04Tgarbage", "2024-06-04T12:00:00.000Z");         // unreadable start
  EXPECT_EQ(days("2024-06-03T10:00:00.000Z", "2024-06-04T23:00:00.000Z"),
            (Days{{"2024-06-03", 7200}, {"2024-06-04", 0}}));
}

TEST_F(Stats, StopsAfterFiveThousandDaySlices) {
  ZoneGuard zone("UTC");
  t.entry("2000-01-01T00:00:00.000Z", "2016-06-05T00:00:00.000Z");  // 6,000 days
  Days d = all_days();
  EXPECT_EQ(d.size(), 5000u);
  EXPECT_EQ(d.begin()->first, "2000-01-01");
  EXPECT_EQ(d.rbegin()->first, "2013-09-08");
}

TEST_F(Stats, BoundsWithAnOffsetSelectByInstant) {
  ZoneGuard zone("UTC");
  t.entry("2024-06-03T08:00:00.000Z", std::string("2024-06-03T09:00:00.000Z"));
  t.entry("2024-06-03T06:00:00.000Z", std::string("2024-06-03T07:29:59.999Z"));
  // 07:30Z to 08:30Z, written in +02:00.
  EXPECT_EQ(days("2024-06-03T09:30:00+02:00", "2024-06-03T10:30:00+02:00"),
            (Days{{"2024-06-03", 1800}}));
  EXPECT_EQ(days("2024-06-03T09:30:00+02:00", "2024-06-03T10:30:00+02:00"),
            days("2024-06-03T07:30:00.000Z", "2024-06-03T08:30:00.000Z"));
}

TEST_F(Stats, UnreadableBoundsAreNamed) {
  auto message = [&](const char* from, const char* to) {
    try {
      days(from, to);
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message("nope", "also").rfind("bad from: ", 0), 0u);
  EXPECT_EQ(message("2024-01-01T00:00:00Z", "also").rfind("bad to: ", 0), 0u);
}

TEST_F(Stats, AllTimeStatsOfAnEmptyHistory) {
  AllTimeStats s = all();
  EXPECT_EQ(s.total_seconds, 0);
  EXPECT_EQ(s.active_days, 0);
  EXPECT_EQ(s.longest_streak_days, 0);
  EXPECT_EQ(s.longest_session_seconds, 0);
  EXPECT_FALSE(s.first_day || s.best_day || s.best_week || s.longest_session_day);
}

TEST_F(Stats, AllTimeStatsStreaksWeeksAndTies) {
  ZoneGuard zone("Europe/Berlin");
  t.clock.set("2024-06-20T12:00:00Z");
  // Local days 1, 2, 3 June with time, the 4th only 0.4 s, the 5th with time.
  t.entry("2024-06-01T10:00:00+02:00", "2024-06-01T11:00:00+02:00");
  t.entry("2024-06-02T10:00:00+02:00", "2024-06-02T10:30:00+02:00");
  t.entry("2024-06-03T10:00:00+02:00", "2024-06-03T11:00:00+02:00");
  t.entry("2024-06-04T10:00:00+02:00", "2024-06-04T10:00:00.400+02:00");
  t.entry("2024-06-05T10:00:00+02:00", "2024-06-05T10:30:00+02:00");
  // Sunday 9 June belongs to the week of Monday 3 June.
  t.entry("2024-06-09T10:00:00+02:00", "2024-06-09T12:30:00+02:00");
  // More than a day after now: only the longest session sees it.
  t.entry("2024-06-25T10:00:00+02:00", "2024-06-25T20:00:00+02:00");

  AllTimeStats s = all();
  EXPECT_EQ(s.total_seconds, 3600 + 1800 + 3600 + 1800 + 9000);
  EXPECT_EQ(s.active_days, 5);
  EXPECT_EQ(s.longest_streak_days, 3);
  EXPECT_EQ(s.first_day, "2024-06-01");
  EXPECT_EQ(s.best_day, (DayTotal{"2024-06-09", 9000}));
  // Week of 27 May: 1.5 h; week of 3 June: 1 h + 0.5 h + 2.5 h.
  EXPECT_EQ(s.best_week, (DayTotal{"2024-06-03", 3600 + 1800 + 9000}));
  EXPECT_EQ(s.longest_session_seconds, 36000);
  EXPECT_EQ(s.longest_session_day, "2024-06-25");
}

TEST_F(Stats, TheLongestSessionOfEqualOnesIsTheFirstStored) {
  ZoneGuard zone("UTC");
  t.clock.set("2024-07-01T00:00:00Z");
  t.entry("2024-06-20T10:00:00Z", "2024-06-20T12:00:00Z");
  t.entry("2024-06-05T10:00:00Z", "2024-06-05T12:00:00Z");
  t.entry("2024-06-25T10:00:00Z", "2024-06-25T11:00:00Z");
  AllTimeStats s = all();
  EXPECT_EQ(s.longest_session_seconds, 7200);
  EXPECT_EQ(s.longest_session_day, "2024-06-20");
}

TEST_F(Stats, EqualBestsGoToTheLaterDayAndWeek) {
  ZoneGuard zone("UTC");
  t.clock.set("2024-07-01T00:00:00Z");
  t.entry("2024-06-03T10:00:00Z", "2024-06-03T11:00:00Z");
  t.entry("2024-06-10T10:00:00Z", "2024-06-10T11:00:00Z");
  AllTimeStats s = all();
  EXPECT_EQ(s.best_day, (DayTotal{"2024-06-10", 3600}));
  EXPECT_EQ(s.best_week, (DayTotal{"2024-06-10", 3600}));
}

TEST_F(Stats, OnlyZeroDaysGiveABestDayButNoWeek) {
  ZoneGuard zone("UTC");
  t.entry("2024-04-03T10:00:00.000Z", "2024-04-03T10:00:00.400Z");
  AllTimeStats s = all();
  EXPECT_EQ(s.best_day, (DayTotal{"2024-04-03", 0}));
  EXPECT_FALSE(s.best_week);
  EXPECT_EQ(s.active_days, 0);
  EXPECT_EQ(s.first_day, "2024-04-03");
}

TEST_F(Stats, ProjectTotalsCountWholeFinishedEntriesOfProjects) {
  t.project("p1", "One");
  t.project("p2", "Two");
  t.project("p3", "Running only");
  t.project("p4", "Damaged");
  t.entry("2024-06-03T22:00:00.000Z", "2024-06-04T02:00:00.000Z", "p1");
  t.entry("2024-06-05T10:00:00.000Z", "2024-06-05T10:00:01.600Z", "p1");
  t.entry("2024-06-05T10:00:00.000Z", "2024-06-05T09:00:00.000Z", "p2");  // ends before it starts
  t.entry("2024-06-05T11:00:00.000Z", "2024-06-05T11:30:00.000Z", "p2");
  t.entry("2024-06-05T11:00:00.000Z", std::nullopt, "p3");
  t.entry("2024-06-05T11:00:00.000Z", "2024-06-05T12:00:00.000Z");  // no project
  // Times SQLite cannot read must not fail the whole list.
  t.entry("2024-06-05 garbage", "2024-06-05T12:00:00.000Z", "p4");

  std::vector<ProjectTotal> got = projects();
  std::sort(got.begin(), got.end(),
            [](const ProjectTotal& a, const ProjectTotal& b) { return a.project_id < b.project_id; });
  EXPECT_EQ(got, (std::vector<ProjectTotal>{{"p1", 14402}, {"p2", 1800}}));
}

TEST_F(Stats, CommandsAnswerThroughTheDispatcher) {
  ZoneGuard zone("UTC");
  t.clock.set("2024-07-01T00:00:00Z");
  t.project("p1", "One");
  t.entry("2024-06-03T22:00:00.000Z", "2024-06-04T02:00:00.000Z", "p1");
  Answer a = t.call("daily_totals", R"({"from":"2024-06-01T00:00:00.000Z","to":"2024-06-30T00:00:00.000Z"})");
  EXPECT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"([{"day":"2024-06-03","seconds":7200},{"day":"2024-06-04","seconds":7200}])");
  a = t.call("daily_totals", R"({"from":"x","to":"2024-06-30T00:00:00.000Z"})");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body.rfind("bad from: ", 0), 0u) << a.body;
  a = t.call("project_totals");
  EXPECT_EQ(a.body, R"([{"project_id":"p1","seconds":14400}])");
  a = t.call("all_time_stats");
  EXPECT_TRUE(a.ok) << a.body;
  EXPECT_NE(a.body.find(R"("total_seconds":14400)"), std::string::npos) << a.body;
  t.poison_db();
  EXPECT_EQ(t.call("all_time_stats").body, "poisoned lock: another task failed inside");
}

}  // namespace
}  // namespace bc::commands

namespace bc::commands {
namespace {

// Rows outside the Timestamp form are measured by SQLite itself.
TEST_F(Stats, TimesOnlySqliteReadsStillCountWhole) {
  ZoneGuard zone("UTC");
  t.clock.set("2024-07-01T00:00:00Z");
  t.project("p1", "One");
  t.entry("2024-06-05 10:00", std::string("2024-06-05 13:00"), std::string("p1"));
  t.entry("2024-06-06T10:00:00+02:00", std::string("2024-06-06T10:30:00+02:00"), std::string("p1"));
  EXPECT_EQ(projects(), (std::vector<ProjectTotal>{{"p1", 3 * 3600 + 1800}}));
  AllTimeStats s = all();
  EXPECT_EQ(s.longest_session_seconds, 3 * 3600);
  EXPECT_EQ(s.longest_session_day, "2024-06-05");
  EXPECT_EQ(s.total_seconds, 1800);  // the day map reads RFC 3339 only
}

TEST_F(Stats, LongestSessionWhoseTimesNoneCanReadFails) {
  t.entry("2024-06-05Tbroken", std::string("2024-06-05Tbroken2"));
  EXPECT_THROW(all(), Error);
}

}  // namespace
}  // namespace bc::commands
