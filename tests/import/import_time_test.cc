#include "import/import_time.h"

#include <gtest/gtest.h>

#include "support/zone_guard.h"

namespace bc::import {
namespace {

using test::ZoneGuard;

std::string show(const std::optional<local::Date>& d) {
  return d ? local::format_date(*d) : "none";
}

TEST(ParseDate, Patterns) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"2024-03-04", "2024-03-04"},   {"03/04/2024", "2024-03-04"},  // month first
      {"25/12/2024", "2024-12-25"},   {"2024/12/25", "2024-12-25"},
      {"12-25-2024", "2024-12-25"},   {"2024-1-5", "2024-01-05"},
      {" 2024-01-15 ", "2024-01-15"}, {"\xC2\xA0" "2024-01-15", "2024-01-15"},
      {"2024-01-15 10:00", "none"},   {"25.12.2024", "none"},
      {"02/30/2024", "none"},         {"2023-02-29", "none"},
      {"2024-02-29", "2024-02-29"},   {"2024-13-01", "none"},
      {"+2024-01-05", "none"},        {"", "none"},
      {"2024-001-05", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(parse_date(c.in)), c.want) << c.in;
}

TEST(ParseTime, PatternsAndDefault) {
  struct Case {
    const char* in;
    int32_t want;
  } cases[] = {
      {"14:30", 14 * 3600 + 30 * 60},   {"14:30:15", 14 * 3600 + 30 * 60 + 15},
      {"2:30 PM", 14 * 3600 + 1800},    {"2:30 pm", 14 * 3600 + 1800},
      {"02:30:00 PM", 14 * 3600 + 1800}, {"01:15:00 PM", 13 * 3600 + 900},
      {"12:15 AM", 15 * 60},            {"12:15 PM", 12 * 3600 + 15 * 60},
      {"2:30PM", 14 * 3600 + 1800},     {"", 9 * 3600},
      {"lunch", 9 * 3600},              {"25:00", 9 * 3600},
      {"0:30 AM", 9 * 3600},            {"13:30 PM", 9 * 3600},
      {"10:60", 9 * 3600},              {"10:00:60", 9 * 3600},
  };
  for (const auto& c : cases) {
    TimeOfDay t = parse_time(c.in);
    EXPECT_EQ(t.seconds, c.want) << c.in;
    EXPECT_EQ(t.nanos, 0) << c.in;
  }
}

TEST(LocalToTs, Zones) {
  struct Case {
    const char* tz;
    local::Date date;
    int32_t secs;
    int32_t nanos;
    const char* want;
  } cases[] = {
      {"America/New_York", {2024, 1, 15}, 10 * 3600, 0, "2024-01-15T15:00:00.000Z"},
      {"America/New_York", {2024, 3, 10}, 2 * 3600 + 1800, 0, "none"},  // skipped hour
      {"America/New_York", {2024, 11, 3}, 3600 + 1800, 0, "2024-11-03T05:30:00.000Z"},  // earlier
      {"Europe/Berlin", {2024, 3, 31}, 2 * 3600 + 1800, 0, "none"},
      {"Europe/Berlin", {2024, 10, 27}, 2 * 3600 + 1800, 0, "2024-10-27T00:30:00.000Z"},
      {"Australia/Lord_Howe", {2024, 10, 6}, 2 * 3600 + 15 * 60, 0, "none"},  // 30-minute gap
      {"Australia/Lord_Howe", {2024, 10, 6}, 2 * 3600 + 30 * 60, 0, "2024-10-05T15:30:00.000Z"},
      {"UTC", {2024, 1, 15}, 10 * 3600, 999'900'000, "2024-01-15T10:00:00.999Z"},
      {"UTC", {9999, 12, 31}, 23 * 3600, 0, "9999-12-31T23:00:00.000Z"},
      {"America/New_York", {9999, 12, 31}, 23 * 3600, 0, "none"},  // UTC year 10000
  };
  for (const auto& c : cases) {
    ZoneGuard z(c.tz);
    auto ts = local_to_ts(LocalDateTime{c.date, c.secs, c.nanos});
    EXPECT_EQ(ts.value_or("none"), c.want) << c.tz << " " << local::format_date(c.date);
  }
}

std::string ts_of(const std::optional<ImportTime>& t) {
  if (!t) return "none";
  return local_to_ts(*t).value_or("unresolved");
}

TEST(ParseDtSingle, Forms) {
  ZoneGuard z("Europe/Berlin");
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"2024-01-15T10:00:00Z", "2024-01-15T10:00:00.000Z"},
      {"2024-01-15T10:00:00+02:00", "2024-01-15T08:00:00.000Z"},
      {"2024-01-15T10:00:00.1239Z", "2024-01-15T10:00:00.123Z"},
      {"2024-01-15T10:00:00", "2024-01-15T09:00:00.000Z"},  // local
      {"2024-01-15 10:00", "2024-01-15T09:00:00.000Z"},
      {"2024-01-15 10:00:30", "2024-01-15T09:00:30.000Z"},
      {"01/15/2024 10:00:30", "2024-01-15T09:00:30.000Z"},
      {"01/15/2024 10:00", "2024-01-15T09:00:00.000Z"},
      {"15/01/2024 10:00", "none"},
      {"2024-01-15", "none"},
      {"10:00", "none"},
      {"2024-01-15T10:00:00.123", "none"},
      {"2024-01-15T10:00:00+0200", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(ts_of(parse_dt_single(c.in)), c.want) << c.in;
}

TEST(ParseDtSingle, OffsetInRepeatedHourKeepsItsInstant) {
  ZoneGuard z("America/New_York");
  // 01:30 EST, the second 01:30 of that night: stored as written, not as
  // the earlier 01:30 EDT.
  EXPECT_EQ(ts_of(parse_dt_single("2024-11-03T06:30:00Z")), "2024-11-03T06:30:00.000Z");
  EXPECT_EQ(ts_of(parse_dt_single("2024-11-03T01:30:00-05:00")), "2024-11-03T06:30:00.000Z");
}

TEST(IcsDt, Forms) {
  ZoneGuard z("America/New_York");
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"20240115T100000Z", "2024-01-15T10:00:00.000Z"},
      {"20240115T100000", "2024-01-15T15:00:00.000Z"},
      {"20240115", "2024-01-15T14:00:00.000Z"},  // 09:00 local
      {" 20240115T100000Z ", "2024-01-15T10:00:00.000Z"},
      {"2024-01-15T10:00:00Z", "none"},
      {"20240115T100000z", "none"},
      {"", "none"},
      {"Z", "none"},
      {"20241301", "none"},
      {"20241103T063000Z", "2024-11-03T06:30:00.000Z"},  // in the repeated hour
      {"20240310T023000", "unresolved"},                  // skipped hour
  };
  for (const auto& c : cases) EXPECT_EQ(ts_of(ics_dt(c.in)), c.want) << c.in;
}

TEST(AddSeconds, ElapsedTimeOnTheInstant) {
  ZoneGuard z("Europe/Berlin");
  // 01:00 CET + 2 h over the spring gap: 02:00Z (04:00 CEST), not 03:00 local.
  LocalDateTime l{{2024, 3, 31}, 3600, 0};
  EXPECT_EQ(ts_of(add_seconds(l, 7200)), "2024-03-31T02:00:00.000Z");
  // 02:30 in the autumn fold is its earlier instant; an hour on is 01:30Z.
  EXPECT_EQ(ts_of(add_seconds(LocalDateTime{{2024, 10, 27}, 9000, 0}, 3600)),
            "2024-10-27T01:30:00.000Z");
  // A start the clocks skip has no instant to add to.
  EXPECT_EQ(ts_of(add_seconds(LocalDateTime{{2024, 3, 31}, 9000, 0}, 3600)), "none");
  Instant i{0, 0};
  EXPECT_EQ(ts_of(add_seconds(i, 7200)), "1970-01-01T02:00:00.000Z");
  EXPECT_EQ(ts_of(add_seconds(l, INT64_MAX)), "none");
  EXPECT_EQ(ts_of(add_seconds(l, -INT64_MAX)), "none");
  EXPECT_EQ(ts_of(add_seconds(l, 400LL * 366 * 86400 * 25)), "none");  // beyond 9999
}

TEST(ImportTime, YearsNeedFourDigits) {
  ZoneGuard z("UTC");
  EXPECT_EQ(show(parse_date("03/04/24")), "none");
  EXPECT_EQ(show(parse_date("3/4/024")), "none");
  EXPECT_EQ(show(parse_date("24-03-04")), "none");
  EXPECT_EQ(show(parse_date("0024-03-04")), "0024-03-04");  // written in full: taken as written
  EXPECT_EQ(ts_of(parse_dt_single("03/04/24 10:00")), "none");
  EXPECT_EQ(ts_of(parse_dt_single("24-03-04 10:00")), "none");
  EXPECT_EQ(ts_of(ics_dt("240115T100000")), "none");
  EXPECT_EQ(ts_of(ics_dt("240115")), "none");
  EXPECT_EQ(ts_of(ics_dt("20240115")), "2024-01-15T09:00:00.000Z");
}

}  // namespace
}  // namespace bc::import
