#include "time/timestamp.h"

#include <gtest/gtest.h>

#include "util/error.h"

namespace bc {
namespace {

struct Accepted {
  const char* in;
  const char* canon;
};

TEST(CanonTs, AcceptedTextsGiveUtcWithMillisecondsCut) {
  const Accepted cases[] = {
      {"2024-05-23T13:25:27.123Z", "2024-05-23T13:25:27.123Z"},
      {"2024-05-23T13:25:27Z", "2024-05-23T13:25:27.000Z"},
      {"2024-05-23t13:25:27z", "2024-05-23T13:25:27.000Z"},
      {"2024-05-23 13:25:27.1+02:00", "2024-05-23T11:25:27.100Z"},
      {"2024-05-23T13:25:27.123999999999-00:30", "2024-05-23T13:55:27.123Z"},
      {"2024-05-23T13:25:27.9999+00:00", "2024-05-23T13:25:27.999Z"},
      {"2024-01-01T00:30:00+01:00", "2023-12-31T23:30:00.000Z"},
      {"2023-12-31T22:00:00-05:30", "2024-01-01T03:30:00.000Z"},
      {"2024-05-23T13:25:27+23:59", "2024-05-22T13:26:27.000Z"},
      {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
      {"2000-02-29T00:00:00Z", "2000-02-29T00:00:00.000Z"},
      // Before the epoch: the fraction still counts forward from the second.
      {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
      {"1900-03-01T00:00:00.5-05:00", "1900-03-01T05:00:00.500Z"},
      {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00.000Z"},
      {"9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999Z"},
      {"2300-06-01T12:00:00+02:00", "2300-06-01T10:00:00.000Z"},
      // A leap second falls on the next minute's first second.
      {"2016-12-31T23:59:60.5Z", "2017-01-01T00:00:00.500Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canon_ts(c.in), c.canon) << c.in;
    std::string in_place = c.in;
    EXPECT_TRUE(canon_ts_in_place(in_place)) << c.in;
    EXPECT_EQ(in_place, c.canon) << c.in;
  }
}

struct Rejected {
  const char* in;
  const char* reason;
};

TEST(CanonTs, RejectedTextsQuoteTheTextAndTheReason) {
  const Rejected cases[] = {
      {"", "premature end of input"},
      {"yesterday", "input contains invalid characters"},
      {"2024-05-23", "premature end of input"},
      {"2024-05-23T13:25", "premature end of input"},
      {"2024-05-23T13:25:27", "premature end of input"},
      {"2024-05-23T13:25:27.", "premature end of input"},
      {"2024-05-23T13:25:27.Z", "input contains invalid characters"},
      {"2024-05-23T13:25:27+0200", "input contains invalid characters"},
      {"2024-05-23T13:25:27+02", "premature end of input"},
      {"2024-05-23T13:25:27+02:6", "premature end of input"},
      {"2024-05-23T13:25:27+02:60", "input is out of range"},
      {"2024-05-23T13:25:27+24:00", "input is out of range"},
      {"2024-05-23T13:25:27Zx", "trailing input"},
      {"2024-05-23T13:25:27Z ", "trailing input"},
      {" 2024-05-23T13:25:27Z", "input contains invalid characters"},
      {"2024-05-23X13:25:27Z", "input contains invalid characters"},
      {"24-05-23T13:25:27Z", "input contains invalid characters"},
      {"+2024-05-23T13:25:27Z", "input contains invalid characters"},
      {"2024-5-23T13:25:27Z", "input contains invalid characters"},
      {"2024-13-01T00:00:00Z", "input is out of range"},
      {"2024-00-01T00:00:00Z", "input is out of range"},
      {"2023-02-29T00:00:00Z", "input is out of range"},
      {"2024-04-31T00:00:00Z", "input is out of range"},
      {"2024-05-23T24:00:00Z", "input is out of range"},
      {"2024-05-23T13:60:00Z", "input is out of range"},
      {"2024-05-23T13:25:61Z", "input is out of range"},
      // The UTC reading would leave the four-digit years.
      {"0000-01-01T00:00:00+00:01", "input is out of range"},
      {"9999-12-31T23:59:59-00:01", "input is out of range"},
  };
  for (const auto& c : cases) {
    try {
      canon_ts(c.in);
      ADD_FAILURE() << "accepted: " << c.in;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("invalid timestamp '") + c.in + "': " + c.reason);
    }
    std::string kept = c.in;
    EXPECT_FALSE(canon_ts_in_place(kept)) << c.in;
    EXPECT_EQ(kept, c.in);
  }
}

TEST(ParseRfc3339, ThrowsTheBareReason) {
  try {
    parse_rfc3339("tomorrow");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "input contains invalid characters");
  }
}

TEST(ParseRfc3339, KeepsNanosecondsAndHandlesOffsets) {
  TimePoint t = parse_rfc3339("1970-01-01T01:00:00.123456789+01:00");
  EXPECT_EQ(t.time_since_epoch().count(), 123456789);
  t = parse_rfc3339("1969-12-31T23:59:59.5Z");
  EXPECT_EQ(t.time_since_epoch().count(), -500000000);
}

TEST(ParseRfc3339, YearsBeyondTheNanosecondClockAreOutOfRange) {
  EXPECT_THROW(parse_rfc3339("2300-01-01T00:00:00Z"), Error);
  EXPECT_THROW(parse_rfc3339("1600-01-01T00:00:00Z"), Error);
  EXPECT_NO_THROW(parse_rfc3339("2262-01-01T00:00:00Z"));
  EXPECT_NO_THROW(parse_rfc3339("1678-01-01T00:00:00Z"));
}

TEST(FormatTs, CutsTowardThePastAlsoBeforeTheEpoch) {
  using std::chrono::nanoseconds;
  EXPECT_EQ(format_ts(TimePoint(nanoseconds(0))), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(format_ts(TimePoint(nanoseconds(1999999))), "1970-01-01T00:00:00.001Z");
  EXPECT_EQ(format_ts(TimePoint(nanoseconds(-1))), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(format_ts(TimePoint(nanoseconds(-1000000001))), "1969-12-31T23:59:58.999Z");
}

TEST(FormatTs, RoundTripsThroughParse) {
  for (const char* s : {"2024-05-23T13:25:27.123Z", "1969-07-20T20:17:40.000Z", "1700-01-01T00:00:00.001Z",
                        "2199-12-31T23:59:59.999Z"}) {
    EXPECT_EQ(format_ts(parse_rfc3339(s)), s);
  }
}

TEST(UnixTime, RoundsTowardNegativeInfinity) {
  using std::chrono::nanoseconds;
  EXPECT_EQ(unix_seconds(TimePoint(nanoseconds(-1))), -1);
  EXPECT_EQ(unix_seconds(TimePoint(nanoseconds(1999999999))), 1);
  EXPECT_EQ(unix_millis(TimePoint(nanoseconds(-1))), -1);
  EXPECT_EQ(unix_millis(TimePoint(nanoseconds(1999999))), 1);
  EXPECT_EQ(from_unix_millis(-1500).time_since_epoch().count(), -1500000000);
  EXPECT_EQ(unix_millis(from_unix_millis(1716470727123)), 1716470727123);
}

TEST(WholeSeconds, DropsTheFraction) {
  Instant a = parse_instant("2024-01-01T00:00:00.800Z");
  Instant b = parse_instant("2024-01-01T00:00:01.600Z");
  EXPECT_EQ(whole_seconds_between(a, b), 0);
  EXPECT_EQ(whole_seconds_between(a, parse_instant("2024-01-01T00:00:01.800Z")), 1);
  EXPECT_EQ(whole_seconds_between(parse_instant("1969-12-31T23:59:59.9Z"), parse_instant("1970-01-01T00:00:01Z")), 1);
}

struct FixedClock : Clock {
  TimePoint t;
  TimePoint now() const override { return t; }
};

TEST(NowTs, FormatsTheClocksTime) {
  FixedClock c;
  c.t = parse_rfc3339("2024-05-23T13:25:27.123987Z");
  EXPECT_EQ(now_ts(c), "2024-05-23T13:25:27.123Z");
  SystemClock sys;
  std::string now = now_ts(sys);
  EXPECT_EQ(now.size(), 24u);
  EXPECT_EQ(canon_ts(now), now);
}

}  // namespace
}  // namespace bc
