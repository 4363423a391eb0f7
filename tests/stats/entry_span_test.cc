#include "stats/entry_span.h"

#include <gtest/gtest.h>

#include <random>

#include "db/sqlite.h"

namespace bc::commands {
namespace {

// The arithmetic done outside SQL must give SQLite's answers bit for bit.
TEST(EntrySpan, TimestampSpanIsSqlitesOwnValue) {
  sqlite::Conn c = sqlite::Conn::open_memory();
  sqlite::Stmt q(c, "SELECT (julianday(?2) - julianday(?1)) * 86400.0");
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int64_t> instant(-62135596800000, 253402300799999);  // years 1..9999
  std::uniform_int_distribution<int64_t> length(0, 40LL * 86400 * 1000);
  for (int i = 0; i < 20000; ++i) {
    int64_t a = instant(rng), b = a + (i % 3 == 0 ? -1 : 1) * length(rng);
    if (b > 253402300799999) b = 253402300799999;
    std::string s = format_ts(Instant{a >= 0 ? a / 1000 : (a - 999) / 1000,
                                      static_cast<int32_t>(((a % 1000) + 1000) % 1000 * 1000000)});
    std::string e = format_ts(Instant{b >= 0 ? b / 1000 : (b - 999) / 1000,
                                      static_cast<int32_t>(((b % 1000) + 1000) % 1000 * 1000000)});
    q.reset();
    q.bind(1, s).bind(2, e);
    ASSERT_TRUE(q.step());
    std::optional<double> mine = timestamp_span(s, e);
    ASSERT_TRUE(mine) << s << " " << e;
    ASSERT_EQ(*mine, q.real(0)) << s << " " << e;
  }
}

TEST(EntrySpan, OtherTextsAreLeftToSqlite) {
  for (const char* t : {"2024-06-05T10:00:00Z", "2024-06-05T10:00:00.000+00:00",
                        "2024-06-05 10:00:00.000Z", "2024-06-05T10:00:60.000Z",
                        "2024-02-30T10:00:00.000Z", "2024-06-05t10:00:00.000z"})
    EXPECT_FALSE(timestamp_span(t, "2024-06-05T11:00:00.000Z")) << t;
}

TEST(EntrySpan, RoundingIsSqlites) {
  sqlite::Conn c = sqlite::Conn::open_memory();
  sqlite::Stmt q(c, "SELECT CAST(ROUND(?1) AS INTEGER)");
  for (double x : {0.0, 0.5, 1.5, 2.5, -0.5, -2.5, 0.49999999999999994, 1e300, -1e300, 12345.4999,
                   9.3e18, -9.3e18}) {
    q.reset();
    q.bind(1, x);
    ASSERT_TRUE(q.step());
    EXPECT_EQ(sqlite_round_to_integer(x), q.int64(0)) << x;
  }
}

}  // namespace
}  // namespace bc::commands
