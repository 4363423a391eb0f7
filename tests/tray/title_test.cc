#include "tray/title.h"

#include <gtest/gtest.h>

#include "time/timestamp.h"

namespace bc::tray {
namespace {

TEST(ElapsedText, Table) {
  struct Case {
    int64_t secs;
    const char* want;
  };
  const Case cases[] = {{0, "0:00:00"},      {1, "0:00:01"},         {5 * 60 + 9, "0:05:09"},
                        {3599, "0:59:59"},   {3600, "1:00:00"},      {100 * 3600, "100:00:00"},
                        {123 * 3600 + 4 * 60 + 5, "123:04:05"},      {-7, "0:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(elapsed_text(c.secs), c.want) << c.secs;
}

TimeEntry running_since(const char* start) {
  TimeEntry e;
  e.id = "e1";
  e.start = start;
  return e;
}

TEST(TitleFor, FromTheRunningEntrysStart) {
  TimePoint now = parse_rfc3339("2024-05-05T13:00:00.900Z");
  EXPECT_EQ(title_for(std::nullopt, now), std::nullopt);
  EXPECT_EQ(title_for(running_since("2024-05-01T09:00:00.000Z"), now), "100:00:00");
  // Any offset; fractions truncate.
  EXPECT_EQ(title_for(running_since("2024-05-05T14:55:00.000+02:00"), now), "0:05:00");
  EXPECT_EQ(title_for(running_since("2024-05-05T12:59:59.950Z"), now), "0:00:00");
  EXPECT_EQ(title_for(running_since("2024-05-06T00:00:00.000Z"), now), "0:00:00");  // future
  EXPECT_EQ(title_for(running_since("yesterday"), now), std::nullopt);
}

TEST(TitleFor, StartsOutsideTheNanosecondClockRange) {
  // A stored start may name any year 0000..9999; nanosecond time points
  // reach only 1677..2262.
  TimePoint now = parse_rfc3339("2024-05-05T13:00:00.000Z");
  EXPECT_EQ(title_for(running_since("1700-05-05T13:00:00.000Z"), now), "2840136:00:00");
  EXPECT_EQ(title_for(running_since("1600-05-05T13:00:00.000Z"), now), "3716712:00:00");
  EXPECT_EQ(title_for(running_since("0000-01-01T00:00:00.000Z"), now), "17745037:00:00");
  EXPECT_EQ(title_for(running_since("9999-12-31T23:59:59.999Z"), now), "0:00:00");
}

}  // namespace
}  // namespace bc::tray
