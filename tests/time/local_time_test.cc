#include "time/local_time.h"

#include <gtest/gtest.h>

#include <string>

#include "support/zone_guard.h"
#include "time/timestamp.h"

namespace bc::local {
namespace {

using Zone = test::ZoneGuard;

int64_t at(const char* utc) { return parse_instant(utc).sec; }
std::string ts(int64_t sec) { return format_ts(Instant{sec, 0}); }
Date ymd(int y, int m, int d) { return Date{y, m, d}; }
int64_t day_length(const Date& d) { return day_end(d) - day_start(d); }

TEST(Calendar, DayCountsRoundTripAndWeeksStartOnMonday) {
  EXPECT_EQ(days_from_civil(ymd(1970, 1, 1)), 0);
  EXPECT_EQ(days_from_civil(ymd(1969, 12, 31)), -1);
  EXPECT_EQ(days_from_civil(ymd(2000, 3, 1)), 11017);
  for (int64_t z = -800000; z < 3000000; z += 997) {
    EXPECT_EQ(days_from_civil(civil_from_days(z)), z);
  }
  EXPECT_EQ(civil_from_days(days_from_civil(ymd(2024, 2, 29))), ymd(2024, 2, 29));
  EXPECT_EQ(add_days(ymd(2024, 2, 28), 2), ymd(2024, 3, 1));
  EXPECT_EQ(add_days(ymd(2024, 1, 1), -1), ymd(2023, 12, 31));
  EXPECT_EQ(weekday(ymd(2024, 6, 3)), 0);
  EXPECT_EQ(weekday(ymd(2024, 6, 9)), 6);
  EXPECT_EQ(weekday(ymd(1969, 12, 29)), 0);
  EXPECT_EQ(week_start(ymd(2024, 6, 9)), ymd(2024, 6, 3));
  EXPECT_EQ(week_start(ymd(2024, 6, 3)), ymd(2024, 6, 3));
  EXPECT_EQ(week_start(ymd(2024, 1, 2)), ymd(2024, 1, 1));
}

TEST(Calendar, DateTextIsStrict) {
  EXPECT_EQ(format_date(ymd(2024, 3, 4)), "2024-03-04");
  EXPECT_EQ(format_date(ymd(812, 1, 9)), "0812-01-09");
  EXPECT_EQ(parse_date("2024-03-04"), ymd(2024, 3, 4));
  EXPECT_EQ(parse_date("2024-02-29"), ymd(2024, 2, 29));
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-01-00", "2024-1-05", "2024-01-05 ",
                          "2024/01/05", "abcd-ef-gh", ""}) {
    EXPECT_EQ(parse_date(bad), std::nullopt) << bad;
  }
}

TEST(LocalTime, NewYorkOffsetsDatesAndDayLengths) {
  Zone z("America/New_York");
  EXPECT_EQ(offset_at(at("2024-01-15T12:00:00Z")), -18000);
  EXPECT_EQ(offset_at(at("2024-07-15T12:00:00Z")), -14400);
  // Far from today the zone's rule still applies, and before the epoch too.
  EXPECT_EQ(offset_at(at("2150-07-15T12:00:00Z")), -14400);
  EXPECT_EQ(offset_at(at("1950-01-15T12:00:00Z")), -18000);
  EXPECT_EQ(date_of(at("2024-03-10T04:59:59Z")), ymd(2024, 3, 9));
  EXPECT_EQ(date_of(at("2024-03-10T05:00:00Z")), ymd(2024, 3, 10));
  DateTime w = datetime_of(at("2024-07-04T16:05:09Z"));
  EXPECT_EQ(w.date, ymd(2024, 7, 4));
  EXPECT_EQ(w.hour, 12);
  EXPECT_EQ(w.minute, 5);
  EXPECT_EQ(w.second, 9);
  EXPECT_EQ(ts(day_start(ymd(2024, 3, 10))), "2024-03-10T05:00:00.000Z");
  EXPECT_EQ(day_length(ymd(2024, 3, 10)), 82800);
  EXPECT_EQ(day_length(ymd(2024, 11, 3)), 90000);
  EXPECT_EQ(day_length(ymd(2024, 6, 1)), 86400);
}

TEST(LocalTime, NewYorkResolvesGapsAndFolds) {
  Zone z("America/New_York");
  EXPECT_EQ(ts(*resolve({ymd(2024, 7, 4), 12, 0, 0})), "2024-07-04T16:00:00.000Z");
  EXPECT_EQ(resolve({ymd(2024, 3, 10), 2, 30, 0}), std::nullopt);
  EXPECT_EQ(ts(resolve_forward({ymd(2024, 3, 10), 2, 30, 0})), "2024-03-10T07:00:00.000Z");
  EXPECT_EQ(ts(resolve_forward({ymd(2024, 3, 10), 3, 30, 0})), "2024-03-10T07:30:00.000Z");
  // 01:30 happens twice on 3 November: the earlier is daylight time.
  EXPECT_EQ(ts(*resolve({ymd(2024, 11, 3), 1, 30, 0})), "2024-11-03T05:30:00.000Z");
  EXPECT_EQ(ts(*resolve({ymd(2024, 11, 3), 0, 59, 59})), "2024-11-03T04:59:59.000Z");
  EXPECT_EQ(ts(*resolve({ymd(2024, 11, 3), 2, 0, 0})), "2024-11-03T07:00:00.000Z");
}

TEST(LocalTime, BerlinJerusalemKolkata) {
  {
    Zone z("Europe/Berlin");
    EXPECT_EQ(day_length(ymd(2024, 3, 31)), 82800);
    EXPECT_EQ(day_length(ymd(2024, 10, 27)), 90000);
    EXPECT_EQ(ts(*resolve({ymd(2024, 10, 27), 2, 30, 0})), "2024-10-27T00:30:00.000Z");
    EXPECT_EQ(resolve({ymd(2024, 3, 31), 2, 30, 0}), std::nullopt);
    EXPECT_EQ(date_of(at("2024-06-30T22:00:00Z")), ymd(2024, 7, 1));
  }
  {
    Zone z("Asia/Jerusalem");
    EXPECT_EQ(day_length(ymd(2024, 3, 29)), 82800);
    EXPECT_EQ(day_length(ymd(2024, 10, 27)), 90000);
    EXPECT_EQ(resolve({ymd(2024, 3, 29), 2, 15, 0}), std::nullopt);
    EXPECT_EQ(ts(*resolve({ymd(2024, 10, 27), 1, 15, 0})), "2024-10-26T22:15:00.000Z");
  }
  {
    Zone z("Asia/Kolkata");
    EXPECT_EQ(offset_at(at("2024-01-15T00:00:00Z")), 19800);
    EXPECT_EQ(date_of(at("2024-01-15T18:29:59Z")), ymd(2024, 1, 15));
    EXPECT_EQ(date_of(at("2024-01-15T18:30:00Z")), ymd(2024, 1, 16));
    EXPECT_EQ(ts(day_start(ymd(2024, 1, 16))), "2024-01-15T18:30:00.000Z");
    EXPECT_EQ(day_length(ymd(2024, 1, 16)), 86400);
  }
}

TEST(LocalTime, SaoPauloOnceJumpedAtMidnight) {
  Zone z("America/Sao_Paulo");
  EXPECT_EQ(offset_at(at("2024-01-15T12:00:00Z")), -10800);
  // 2018-11-04 began at 01:00: there was no midnight.
  EXPECT_EQ(ts(day_start(ymd(2018, 11, 4))), "2018-11-04T03:00:00.000Z");
  EXPECT_EQ(day_end(ymd(2018, 11, 3)), day_start(ymd(2018, 11, 4)));
  EXPECT_EQ(day_length(ymd(2018, 11, 4)), 82800);
  EXPECT_EQ(resolve({ymd(2018, 11, 4), 0, 0, 0}), std::nullopt);
  // On 2019-02-16 the hour before midnight ran twice.
  EXPECT_EQ(day_length(ymd(2019, 2, 16)), 90000);
  EXPECT_EQ(ts(day_start(ymd(2019, 2, 17))), "2019-02-17T03:00:00.000Z");
}

TEST(LocalTime, SantiagoAndBeirutDaysWithoutMidnight) {
  {
    Zone z("America/Santiago");
    // Clocks went from 24:00 on 7 September to 01:00 on the 8th.
    EXPECT_EQ(ts(day_start(ymd(2024, 9, 8))), "2024-09-08T04:00:00.000Z");
    EXPECT_EQ(ts(day_end(ymd(2024, 9, 7))), "2024-09-08T04:00:00.000Z");
    EXPECT_EQ(day_length(ymd(2024, 9, 7)), 86400);
    EXPECT_EQ(day_length(ymd(2024, 9, 8)), 82800);
    EXPECT_EQ(date_of(day_start(ymd(2024, 9, 8))), ymd(2024, 9, 8));
    EXPECT_EQ(date_of(day_start(ymd(2024, 9, 8)) - 1), ymd(2024, 9, 7));
    // And back from 24:00 on 6 April to 23:00: a day of 25 hours.
    EXPECT_EQ(day_length(ymd(2024, 4, 6)), 90000);
  }
  {
    Zone z("Asia/Beirut");
    EXPECT_EQ(ts(day_start(ymd(2024, 3, 31))), "2024-03-30T22:00:00.000Z");
    EXPECT_EQ(day_length(ymd(2024, 3, 31)), 82800);
    EXPECT_EQ(resolve({ymd(2024, 3, 31), 0, 30, 0}), std::nullopt);
    EXPECT_EQ(ts(resolve_forward({ymd(2024, 3, 31), 0, 30, 0})), "2024-03-30T22:00:00.000Z");
    EXPECT_EQ(day_length(ymd(2024, 10, 26)), 90000);
    EXPECT_EQ(ts(day_start(ymd(2024, 10, 27))), "2024-10-26T22:00:00.000Z");
  }
}

TEST(LocalTime, RepeatedMidnightSplitsAtTheFirstOne) {
  // Havana turns clocks back from 01:00 to 00:00: midnight happens twice and
  // the day begins at the first.
  for (const char* tz : {"America/Havana", "CST5CDT,M3.2.0/0,M11.1.0/1"}) {
    Zone z(tz);
    EXPECT_EQ(ts(day_start(ymd(2024, 11, 3))), "2024-11-03T04:00:00.000Z") << tz;
    EXPECT_EQ(day_length(ymd(2024, 11, 2)), 86400) << tz;
    EXPECT_EQ(day_length(ymd(2024, 11, 3)), 90000) << tz;
    EXPECT_EQ(ts(*resolve({ymd(2024, 11, 3), 0, 30, 0})), "2024-11-03T04:30:00.000Z") << tz;
    // And forward from 00:00 to 01:00 in March: that day has no midnight.
    EXPECT_EQ(ts(day_start(ymd(2024, 3, 10))), "2024-03-10T05:00:00.000Z") << tz;
    EXPECT_EQ(day_length(ymd(2024, 3, 10)), 82800) << tz;
  }
}

TEST(LocalTime, EveryDayOfAYearTilesWithoutGaps) {
  for (const char* tz : {"UTC", "America/New_York", "America/Santiago", "Asia/Beirut", "Australia/Lord_Howe"}) {
    Zone z(tz);
    Date d = ymd(2024, 1, 1);
    for (int i = 0; i < 366; ++i, d = add_days(d, 1)) {
      int64_t s = day_start(d);
      ASSERT_EQ(date_of(s), d) << tz << " " << format_date(d);
      ASSERT_LT(date_of(s - 1), d) << tz << " " << format_date(d);
      ASSERT_EQ(day_end(d), day_start(add_days(d, 1)));
      int64_t len = day_end(d) - s;
      ASSERT_GE(len, 82800);
      ASSERT_LE(len, 90000);
    }
  }
}

TEST(LocalTime, UtcBeforeTheEpoch) {
  Zone z("UTC");
  EXPECT_EQ(offset_at(-1), 0);
  EXPECT_EQ(date_of(-1), ymd(1969, 12, 31));
  EXPECT_EQ(day_start(ymd(1969, 12, 31)), -86400);
  EXPECT_EQ(*resolve({ymd(1900, 1, 1), 0, 0, 0}), at("1900-01-01T00:00:00Z"));
}

}  // namespace
}  // namespace bc::local
