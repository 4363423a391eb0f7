#include "time/named_zone.h"

#include <gtest/gtest.h>

#include "support/zone_guard.h"
#include "time/timestamp.h"

namespace bc {
namespace {

TEST(NamedZone, KnowsIanaAndWindowsNamesOnly) {
  for (const char* name : {"Europe/Berlin", "America/New_York", "UTC", "W. Europe Standard Time",
                           "Pacific Standard Time", "Tokyo Standard Time"})
    EXPECT_TRUE(NamedZone::find(name)) << name;
  for (const char* name : {"", "Mars/Olympus", "Etc/Unknown", "(UTC+01:00) Amsterdam, Berlin",
                           "W. Europe Standard Time "})
    EXPECT_FALSE(NamedZone::find(name)) << name;
}

TEST(NamedZone, ResolvesReadingsWhateverTheLocalZone) {
  test::ZoneGuard local("Asia/Kolkata");
  struct Case {
    const char* zone;
    local::DateTime wall;
    const char* want;
  } cases[] = {
      {"America/New_York", {{2024, 1, 15}, 10, 0, 0}, "2024-01-15T15:00:00.000Z"},
      {"America/New_York", {{2024, 3, 10}, 2, 30, 0}, "none"},                      // skipped
      {"America/New_York", {{2024, 11, 3}, 1, 30, 0}, "2024-11-03T05:30:00.000Z"},  // earlier
      {"Eastern Standard Time", {{2024, 7, 1}, 9, 0, 0}, "2024-07-01T13:00:00.000Z"},
      {"Australia/Lord_Howe", {{2024, 10, 6}, 2, 15, 0}, "none"},  // 30-minute gap
      {"Australia/Lord_Howe", {{2024, 10, 6}, 2, 30, 0}, "2024-10-05T15:30:00.000Z"},
      {"Europe/Berlin", {{9999, 12, 31}, 23, 0, 0}, "9999-12-31T22:00:00.000Z"},
      {"Europe/Berlin", {{1, 1, 1}, 0, 0, 0}, "0000-12-31T23:06:32.000Z"},  // local mean time
  };
  for (const auto& c : cases) {
    auto zone = NamedZone::find(c.zone);
    ASSERT_TRUE(zone) << c.zone;
    auto sec = zone->resolve(c.wall);
    EXPECT_EQ(sec ? format_ts(Instant{*sec, 0}) : "none", c.want) << c.zone;
  }
}

}  // namespace
}  // namespace bc
