// Overlap reads through the span index give exactly the rows, in exactly the
// order, of the plain query "end >= from AND start <= to" over the table.
#include "stats/overlap_query.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commands/activity_list.h"
#include "stats_fixture.h"
#include "time/timestamp.h"

namespace bc::commands {
namespace {

using test::ReportsApp;
using test::sql_text;

std::string ts(int64_t sec, int ms = 0) { return format_ts(Instant{sec, ms * 1000000}); }

std::vector<int64_t> rowids(sqlite::Stmt& st, int col) {
  std::vector<int64_t> out;
  while (st.step()) out.push_back(st.int64(col));
  return out;
}

struct Overlap : ::testing::Test {
  ReportsApp t;
  const int64_t t0 = unix_seconds(parse_rfc3339("2020-01-01T00:00:00Z"));

  void add(const std::string& start_sql, const std::string& end_sql) {
    t.exec("INSERT INTO time_entries (id, start, end, created_at) VALUES ('" + t.ids.new_id() +
           "', " + start_sql + ", " + end_sql + ", 'x')");
  }

  // Both reads of [from, to], ordered by start then rowid.
  void expect_same(const std::string& from, const std::string& to) {
    static const OverlapQuery q("start, rowid", "FROM time_entries", "", "", "ORDER BY 1, 2");
    t.db().with([&](sqlite::Conn& c) {
      sqlite::Stmt got(c, q.sql);
      q.bind(got, from, to);
      sqlite::Stmt plain(c,
                         "SELECT start, rowid FROM time_entries NOT INDEXED WHERE end IS NOT NULL"
                         " AND end >= ?1 AND start <= ?2 ORDER BY 1, 2");
      plain.bind(1, from).bind(2, to);
      EXPECT_EQ(rowids(got, 1), rowids(plain, 1)) << from << " .. " << to;
    });
  }
};

TEST_F(Overlap, SameRowsAsThePlainQuery) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int64_t> at(0, 400 * 86400), ms(0, 999);
  // Lengths from zero to years, so that every class holds rows.
  const int64_t lengths[] = {0, 1, 15, 16, 17, 255, 256, 1200, 4095, 4096, 86400, 86400 * 40,
                             86400 * 700, 86400 * 4000};
  for (int i = 0; i < 1000; ++i) {
    int64_t s = t0 + at(rng);
    int64_t len = lengths[static_cast<size_t>(i) % std::size(lengths)];
    add(sql_text(ts(s, static_cast<int>(ms(rng)))), sql_text(ts(s + len, static_cast<int>(ms(rng)))));
  }
  // Rows whose texts say nothing about their length: ends before starts,
  // offsets, a day that does not exist, other forms, running entries.
  add(sql_text(ts(t0 + 5000)), sql_text(ts(t0 + 100)));
  add("'2020-01-02T10:00:00+05:00'", "'2020-03-01T00:00:00.000Z'");
  add("'2020-02-31T10:00:00.000Z'", "'2020-03-01T05:00:00.000Z'");
  add("'2020-01-03 10:00:00'", "'2020-01-03 11:00:00'");
  add("'0000-01-01T00:00:00.000Z'", "'9999-12-31T23:59:59.999Z'");
  add("'later'", "'zzz'");
  add("'2019-12-31T23:00:00.000Z'", "X'00'");
  add(sql_text(ts(t0 + 10)), "NULL");

  std::uniform_int_distribution<int64_t> span(0, 40 * 86400);
  for (int i = 0; i < 200; ++i) {
    int64_t a = t0 - 86400 * 10 + at(rng);
    expect_same(ts(a, static_cast<int>(ms(rng))), ts(a + span(rng), static_cast<int>(ms(rng))));
  }
  // Bounds at the edges of what a Timestamp can name, and backward ranges.
  expect_same("0000-01-01T00:00:00.000Z", "9999-12-31T23:59:59.999Z");
  expect_same("0000-01-01T00:00:00.000Z", "0000-01-01T00:00:00.000Z");
  expect_same("9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z");
  expect_same(ts(t0 + 86400 * 100), ts(t0 + 86400 * 90));
  // Bounds that are no Timestamps are still answered as the plain query does.
  expect_same("2020-02", "2020-03");
  expect_same("", "~");
}

TEST_F(Overlap, RowsTouchingTheBoundsCount) {
  const std::string from = "2020-05-01T00:00:00.000Z", to = "2020-05-02T00:00:00.000Z";
  add("'2020-04-30T23:00:00.000Z'", "'2020-05-01T00:00:00.000Z'");  // ends at from
  add("'2020-05-02T00:00:00.000Z'", "'2020-05-02T01:00:00.000Z'");  // starts at to
  add("'2020-04-30T23:00:00.000Z'", "'2020-04-30T23:59:59.999Z'");  // just before
  add("'2020-05-02T00:00:00.001Z'", "'2020-05-02T01:00:00.000Z'");  // just after
  add("'2005-01-01T00:00:00.000Z'", "'2035-01-01T00:00:00.000Z'");  // spans decades
  expect_same(from, to);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries"), 5);
}

TEST_F(Overlap, EveryClassIsReadThroughTheSpanIndex) {
  static const OverlapQuery q("start", "FROM time_entries", "", "", "");
  t.db().with([&](sqlite::Conn& c) {
    sqlite::Stmt plan(c, "EXPLAIN QUERY PLAN " + q.sql);
    int branches = 0;
    while (plan.step()) {
      std::string detail = plan.text(3);
      if (detail.find("time_entries") == std::string::npos) continue;
      ++branches;
      EXPECT_NE(detail.find("USING INDEX idx_entries_span"), std::string::npos) << detail;
    }
    EXPECT_EQ(branches, 12);
  });
}

TEST_F(Overlap, ActivityKeepsNewestFirstWithEqualStartsInRowOrder) {
  for (const char* id : {"a", "b", "c"})
    t.exec(std::string("INSERT INTO activity_segments (id, app, start, end, created_at) VALUES ('") +
           id + "', 'App', '2024-03-01T10:00:00.000Z', '2024-03-01T10:05:00.000Z', 'x')");
  t.exec("INSERT INTO activity_segments (id, app, start, end, created_at) VALUES "
         "('d', 'App', '2024-03-01T11:00:00.000Z', '2024-03-01T11:05:00.000Z', 'x')");
  std::vector<std::string> ids;
  for (const ActivitySegment& s :
       list_activity(t.db(), "2024-03-01T00:00:00+01:00", "2024-03-02T00:00:00+01:00"))
    ids.push_back(s.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"d", "c", "b", "a"}));
}

}  // namespace
}  // namespace bc::commands
