// The kept whole-history figures against the same figures computed from
// every row, after every kind of writer and after random writes of every
// shape of row.
#include "stats/history_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "backup/backup_commands.h"
#include "stats/stats.h"
#include "db/schema.h"
#include "db/sqlite.h"
#include "models/record_json.h"
#include "support/test_app.h"
#include "support/zone_guard.h"
#include "sync/merge.h"
#include "time/timestamp.h"
#include "util/json.h"

namespace bc::commands {
namespace {

namespace fs = std::filesystem;
using test::TestApp;
using test::ZoneGuard;

std::string ts(int64_t unix_ms) { return format_ts(from_unix_millis(unix_ms)); }

struct HistoryCacheTest : ::testing::Test {
  TestApp t;

  HistoryCacheTest() {
    for (const char* id : {"p", "q", "p1", "p2", "p3"})
      t.exec(std::string("INSERT INTO projects (id, name, created_at) VALUES ('") + id + "', '" + id +
             "', '2024-01-01T00:00:00.000Z')");
  }

  // Cached and fresh answers of both commands, as text for the messages.
  std::string cached() {
    return t.db().with([&](sqlite::Conn& c) {
      return dump_compact(Json(all_time_stats(c, t.clock))) + " " + dump_compact(Json(project_totals(c)));
    });
  }
  std::string fresh() {
    return t.db().with([&](sqlite::Conn& c) {
      return dump_compact(Json(fresh_all_time_stats(c, t.clock))) + " " +
             dump_compact(Json(fresh_project_totals(c)));
    });
  }
  // daily_totals over [from, to] from the kept days and from the rows alone.
  std::string kept_days(const std::string& from, const std::string& to) {
    return t.db().with([&](sqlite::Conn& c) { return dump_compact(Json(daily_totals(c, from, to))); });
  }
  std::string scanned_days(const std::string& from, const std::string& to) {
    return t.db().with([&](sqlite::Conn& c) {
      std::vector<DayTotal> out;
      for (const auto& [d, secs] : scanned_day_totals(c, from, to)) out.push_back({local::format_date(d), secs});
      return dump_compact(Json(out));
    });
  }
  void insert(const std::string& id, const char* project, const std::string& start, const char* end) {
    auto q = [](const char* v) { return v ? "'" + std::string(v) + "'" : std::string("NULL"); };
    t.exec("INSERT INTO time_entries (id, project_id, start, end, created_at) VALUES ('" + id + "', " +
           q(project) + ", '" + start + "', " + q(end) + ", '2024-01-01T00:00:00.000Z')");
  }
};

void write(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
}

// Each writer of entries, after the figures were kept: the kept figures
// follow it (they change, and equal the figures read from every row).
TEST_F(HistoryCacheTest, EveryWriterIsFollowed) {
  insert("e1", "p1", "2024-04-01T08:00:00.000Z", "2024-04-01T09:30:00.000Z");
  insert("e2", "p2", "2024-04-02T22:00:00.000Z", "2024-04-03T01:00:00.000Z");
  insert("e3", nullptr, "2024-04-05T10:00:00.000Z", "2024-04-05T10:20:00.500Z");
  const fs::path backup = t.dir.path() / "before.bcbackup";
  const std::string pass = "correct horse battery";
  ASSERT_TRUE(t.call("export_backup", Json{{"path", backup.string()}, {"passphrase", pass}}.dump()).ok);

  const fs::path csv = t.dir.path() / "in.csv";
  write(csv,
        "Project,Description,Start date,Start time,End date,End time\n"
        "p1,imported,2024-04-10,09:00:00,2024-04-10,17:00:00\n");
  const fs::path ics = t.dir.path() / "in.ics";
  write(ics,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x1\r\nSUMMARY:Meeting\r\n"
        "DTSTART:20240411T090000Z\r\nDTEND:20240411T130000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");

  struct Writer {
    const char* name;
    std::function<void()> write;
  };
  const std::vector<Writer> writers = {
      {"create_entry",
       [&] {
         ASSERT_TRUE(t.call("create_entry", R"({"projectId":"p1","description":"x",)"
                                            R"("start":"2024-04-20T08:00:00.000Z","end":"2024-04-20T18:00:00.000Z"})")
                         .ok);
       }},
      {"update_entry",
       [&] {
         ASSERT_TRUE(t.call("update_entry", R"({"id":"e1","projectId":"p2","description":"moved",)"
                                            R"("start":"2024-04-01T08:00:00.000Z","end":"2024-04-01T20:00:00.000Z"})")
                         .ok);
       }},
      {"delete_entry", [&] { ASSERT_TRUE(t.call("delete_entry", R"({"id":"e2"})").ok); }},
      {"start and stop",
       [&] {
         Answer a = t.call("start_timer", R"({"projectId":"p2","description":"run"})");
         ASSERT_TRUE(a.ok);
         t.clock.advance(std::chrono::hours(3));
         std::string id = Json::parse(a.body)["id"].get<std::string>();
         ASSERT_TRUE(t.call("stop_timer", Json{{"id", id}}.dump()).ok);
       }},
      {"delete_project", [&] { ASSERT_TRUE(t.call("delete_project", R"({"id":"p1"})").ok); }},
      {"sync merge",
       [&] {
         sync::SyncPayload p;
         p.version = 1;
         p.device = "peer";
         sync::SEntry e;
         e.id = "remote";
         e.project_id = "p2";
         e.start = "2024-04-25T06:00:00.000Z";
         e.end = "2024-04-25T16:00:00.000Z";
         e.created_at = e.updated_at = "2024-04-25T16:00:00.000Z";
         p.entries.push_back(e);
         t.db().with([&](sqlite::Conn& c) { sync::merge_payloads(c, {p}); });
       }},
      {"import_csv", [&] { ASSERT_TRUE(t.call("import_csv", Json{{"path", csv.string()}}.dump()).ok); }},
      {"import_ics", [&] { ASSERT_TRUE(t.call("import_ics", Json{{"path", ics.string()}}.dump()).ok); }},
      {"import_backup",
       [&] {
         ASSERT_TRUE(t.call("import_backup", Json{{"path", backup.string()}, {"passphrase", pass}}.dump()).ok);
       }},
      {"another connection",
       [&] {
         sqlite::Conn other = sqlite::Conn::open(t.db_path().string(), false);
         other.exec("UPDATE time_entries SET end = '2024-04-05T23:00:00.000Z' WHERE id = 'e3'");
       }},
  };
  for (const Writer& w : writers) {
    std::string before = cached();
    w.write();
    std::string after = cached();
    EXPECT_NE(after, before) << w.name << " changed nothing the figures show";
    EXPECT_EQ(after, fresh()) << "after " << w.name;
  }
}

// A write that is rolled back leaves no trace in the kept figures, and a
// call inside an open transaction answers from the rows as they are then.
TEST_F(HistoryCacheTest, RolledBackWritesAndOpenTransactions) {
  insert("a", "p", "2024-04-01T08:00:00.000Z", "2024-04-01T09:00:00.000Z");
  std::string before = cached();
  t.db().with([&](sqlite::Conn& c) {
    c.exec("BEGIN");
    c.exec("INSERT INTO time_entries (id, project_id, start, end, created_at) VALUES"
           " ('b', 'p', '2024-04-02T08:00:00.000Z', '2024-04-02T12:00:00.000Z', 'x')");
    EXPECT_EQ(all_time_stats(c, t.clock), fresh_all_time_stats(c, t.clock));
    EXPECT_EQ(project_totals(c), fresh_project_totals(c));
    EXPECT_NE(fresh_all_time_stats(c, t.clock).total_seconds, 3600);
    c.exec("ROLLBACK");
  });
  EXPECT_EQ(cached(), before);
  EXPECT_EQ(cached(), fresh());
}

// More changes than the log keeps (a restore, a large import) are read from
// the rows again.
TEST_F(HistoryCacheTest, AnOverfullLogStartsOver) {
  insert("a", "p", "2024-04-01T08:00:00.000Z", "2024-04-01T09:00:00.000Z");
  cached();
  t.db().with([&](sqlite::Conn& c) {
    sqlite::Tx tx(c);
    for (int i = 0; i < 1500; ++i)
      c.exec("INSERT INTO time_entries (id, project_id, start, end, created_at) VALUES ('n" +
             std::to_string(i) + "', 'q', '" + ts(1711000000000 + i * 7200000LL) + "', '" +
             ts(1711000000000 + i * 7200000LL + 3600000) + "', 'x')");
    tx.commit();
  });
  EXPECT_EQ(cached(), fresh());
}

// A table dropped and made again (an upgrade that rebuilds it) takes the
// triggers that log its changes with it: they are made again.
TEST_F(HistoryCacheTest, ATableMadeAgainIsFollowed) {
  insert("a", "p", "2024-04-01T08:00:00.000Z", "2024-04-01T09:00:00.000Z");
  std::string before = cached();
  t.exec("DROP TABLE time_entries");
  t.db().with([](sqlite::Conn& c) { db::init(c); });
  insert("b", "q", "2024-04-02T08:00:00.000Z", "2024-04-02T10:00:00.000Z");
  EXPECT_NE(cached(), before);
  EXPECT_EQ(cached(), fresh());
}

// Random writes of every shape of row, with the clock moving on and the zone
// changing, each followed by a comparison.
TEST_F(HistoryCacheTest, RandomWritesKeepEveryFigure) {
  ZoneGuard zone("Europe/Berlin");
  t.exec("PRAGMA synchronous = OFF");  // hundreds of small writes
  std::mt19937_64 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  const char* projects[] = {nullptr, "p1", "p2", "p3"};
  auto time_text = [&]() -> std::string {
    const int64_t now_ms = unix_millis(t.clock.now());
    switch (pick(12)) {
      case 0: return ts(now_ms + pick(3 * 86400) * 1000LL);          // around now and after
      case 1: return ts(-86400000LL * pick(400));                      // before 1970
      case 2: return "2024-04-0" + std::to_string(1 + pick(9)) + "T10:00:00+02:00";  // an offset
      case 3: return "not a time";
      case 4: return ts(now_ms - pick(30) * 86400000LL + pick(1000));  // sub-second parts
      default: return ts(now_ms - pick(900) * 3600000LL - pick(3600) * 1000LL);
    }
  };
  std::vector<std::string> ids;
  for (int step = 0; step < 300; ++step) {
    int op = pick(10);
    if (op < 4 || ids.empty()) {
      std::string id = "r" + std::to_string(step);
      std::string start = time_text();
      std::string end = pick(8) == 0 ? "" : pick(4) == 0 ? time_text()
                                                         : ts(parse_instant(start.size() == 24 ? start : ts(unix_millis(t.clock.now()))).sec * 1000 +
                                                              pick(30 * 3600) * 1000LL + pick(1000));
      const char* p = projects[pick(4)];
      insert(id, p, start, end.empty() ? nullptr : end.c_str());
      ids.push_back(id);
    } else if (op < 6) {
      const std::string& id = ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
      t.exec("UPDATE time_entries SET start = '" + time_text() + "' WHERE id = '" + id + "'");
    } else if (op < 7) {
      const std::string& id = ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
      const char* p = projects[pick(4)];
      t.exec(std::string("UPDATE time_entries SET project_id = ") + (p ? "'" + std::string(p) + "'" : "NULL") +
             ", end = " + (pick(5) == 0 ? std::string("NULL") : "'" + time_text() + "'") + " WHERE id = '" + id + "'");
    } else if (op < 8) {
      size_t i = static_cast<size_t>(pick(static_cast<int>(ids.size())));
      t.exec("DELETE FROM time_entries WHERE id = '" + ids[i] + "'");
      ids.erase(ids.begin() + static_cast<long>(i));
    } else if (op < 9) {
      t.clock.advance(std::chrono::hours(pick(40)));
    } else {
      t.exec("UPDATE time_entries SET description = 'd" + std::to_string(step) + "'");
    }
    if (step % 97 == 96) {
      ZoneGuard other(pick(2) ? "America/New_York" : "Asia/Kolkata");
      ASSERT_EQ(cached(), fresh()) << "step " << step << " in another zone";
    }
    ASSERT_EQ(cached(), fresh()) << "step " << step;
    const int64_t now_ms = unix_millis(t.clock.now());
    const std::string from = ts(now_ms - 40 * 86400000LL + 123), to = ts(now_ms + 86400000LL);
    ASSERT_EQ(kept_days(from, to), scanned_days(from, to)) << "step " << step;
  }
}

// Entries that reach past one day after now count as far as the clock has
// come, call after call.
TEST_F(HistoryCacheTest, FiguresFollowTheClock) {
  // The clock starts at 2024-05-01T09:00Z: until is 2024-05-02T09:00Z.
  insert("across", "p", "2024-05-02T06:00:00.000Z", "2024-05-02T12:00:00.000Z");
  insert("later", "p", "2024-05-03T10:00:00.000Z", "2024-05-03T11:00:00.000Z");
  insert("offset", "p", "2024-05-02T10:00:00+05:00", "2024-05-02T14:00:00+05:00");
  insert("past", "p", "2024-04-30T10:00:00.000Z", "2024-04-30T11:00:00.000Z");
  for (int hours : {0, 1, 2, 4, 20, 30}) {
    t.clock.advance(std::chrono::hours(hours));
    ASSERT_EQ(cached(), fresh()) << "after " << hours << " more hours";
  }
  EXPECT_EQ(t.db().with([&](sqlite::Conn& c) { return all_time_stats(c, t.clock).total_seconds; }),
            6 * 3600 + 3600 + 4 * 3600 + 3600);
}

// daily_totals answered from the kept days gives the scan's answer byte for
// byte: ranges of every shape, in zones with daylight saving (also at
// midnight) and odd offsets, over entries across midnight and clock changes,
// with stored offsets near the ends, running, waiting for the clock and
// longer than a year.
TEST_F(HistoryCacheTest, DayTotalsFromKeptDaysEqualTheScan) {
  // 2024-05-01T09:00Z is now: until is 2024-05-02T09:00Z.
  const int64_t day = 86400000LL, base = 1682899200000LL;  // 2023-05-01T00:00Z
  for (int i = 0; i < 370; ++i) {
    const int64_t s = base + i * day + (i * 3607LL % 86400) * 1000 + i % 1000;
    insert("d" + std::to_string(i), "p", ts(s), ts(s + (3 + i % 23) * 3600000LL + 499).c_str());
  }
  const std::pair<const char*, const char*> odd[] = {
      {"2023-10-29T00:30:00.000Z", "2023-10-29T03:30:00.000Z"},    // Berlin turns back
      {"2024-03-31T00:30:00.000Z", "2024-03-31T02:30:00.000Z"},    // Berlin jumps
      {"2023-11-05T03:00:00.000Z", "2023-11-05T07:00:00.000Z"},    // New York, Havana turn back
      {"2024-03-10T04:00:00.000Z", "2024-03-10T08:00:00.000Z"},    // and jump
      {"2023-08-10T23:30:00+14:00", "2023-08-11T01:00:00+14:00"},  // offset texts
      {"2023-08-14T01:00:00-12:00", "2023-08-14T05:00:00-12:00"},
      {"2023-05-03T20:00:00.000Z", "2024-02-01T00:00:00.000Z"},    // months long
      {"2023-06-01t10:00:00z", "2023-06-01 12:00:00Z"},             // other RFC 3339 spellings
      {"not a time", "2023-07-01T00:00:00.000Z"},
  };
  int n = 0;
  for (auto [a, b] : odd) insert("o" + std::to_string(n++), "q", a, b);
  insert("running", "p", "2024-04-20T08:00:00.000Z", nullptr);
  insert("waiting", "p", "2024-04-28T08:00:00.000Z", "2024-05-03T08:00:00.000Z");
  insert("later", "p", "2024-05-05T08:00:00.000Z", "2024-05-05T09:00:00.000Z");

  const std::pair<std::string, std::string> ranges[] = {
      {"2023-04-26T09:00:00.123Z", "2024-05-02T09:00:00.123Z"},  // the reports' year, as asked
      {"2023-04-26T09:00:00.123Z", "2024-04-25T00:00:00.000Z"},  // clear of the waiting entry
      {"2023-05-01T00:00:00+02:00", "2023-12-01T00:00:00+02:00"},
      {"2023-10-27T22:00:00.000Z", "2023-11-06T23:00:00.000Z"},  // local midnights around a change
      {"2023-08-09T00:00:00.000Z", "2023-08-16T00:00:00.000Z"},  // the offset texts at the ends
      {"2023-08-12T00:00:00.000Z", "2023-08-20T00:00:00.000Z"},
      {"2023-08-01T00:00:00.000Z", "2023-08-12T13:00:00.000Z"},
      {"2023-06-01T00:00:00.000Z", "2023-06-05T00:00:00.000Z"},  // too short for kept days
      {"1969-12-25T00:00:00.000Z", "1970-02-01T00:00:00.000Z"},
      {"2024-04-01T00:00:00.000Z", "2024-06-01T00:00:00.000Z"},  // past until
  };
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "America/Havana", "Asia/Kolkata",
                           "Australia/Lord_Howe", "Pacific/Kiritimati"}) {
    ZoneGuard z(zone);
    cached();  // the kept days, built
    for (const auto& [from, to] : ranges)
      EXPECT_EQ(kept_days(from, to), scanned_days(from, to)) << zone << " " << from << " " << to;
  }
}

// Many of the longest sessions deleted one by one: the next longest is
// always found.
TEST_F(HistoryCacheTest, LongestSessionAfterTheLongestAreDeleted) {
  for (int i = 0; i < 150; ++i)
    insert("s" + std::to_string(i), "p", ts(1700000000000LL + i * 86400000LL),
           ts(1700000000000LL + i * 86400000LL + (1000 + i) * 1000LL).c_str());
  for (int i = 149; i >= 0; --i) {
    ASSERT_EQ(cached(), fresh()) << i;
    t.exec("DELETE FROM time_entries WHERE id = 's" + std::to_string(i) + "'");
  }
  EXPECT_EQ(cached(), fresh());
}
// ---- figures kept across connections and launches ----

// Page requests of c since the last call: what a call read.
int64_t pages_read(sqlite::Conn& c) {
  int64_t total = 0;
  for (int op : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS}) {
    int cur = 0, hi = 0;
    sqlite3_db_status(c.raw(), op, &cur, &hi, 1);
    total += cur;
  }
  return total;
}

// A history long enough that reading every row shows in the page count.
struct KeptFiguresTest : HistoryCacheTest {
  KeptFiguresTest() {
    t.exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)"
        " INSERT INTO time_entries (id, project_id, start, end, created_at)"
        " SELECT 'h' || i, CASE i % 3 WHEN 0 THEN 'p1' WHEN 1 THEN 'p2' ELSE NULL END,"
        " strftime('%Y-%m-%dT%H:%M:%fZ', 1600000000 + i * 4000, 'unixepoch'),"
        " strftime('%Y-%m-%dT%H:%M:%fZ', 1600000000 + i * 4000 + 1800 + i % 977, 'unixepoch'), 'x' FROM n");
  }
  // A new process's connection to the same file, as the application opens it.
  sqlite::Conn launch() {
    sqlite::Conn c = sqlite::Conn::open(t.db_path().string(), false);
    db::init(c);
    return c;
  }
  static std::string figures(sqlite::Conn& c, const Clock& clock) {
    return dump_compact(Json(all_time_stats(c, clock))) + " " + dump_compact(Json(project_totals(c)));
  }
  static std::string from_scratch(sqlite::Conn& c, const Clock& clock) {
    return dump_compact(Json(fresh_all_time_stats(c, clock))) + " " +
           dump_compact(Json(fresh_project_totals(c)));
  }
  // Pages that reading every row takes, measured on a connection of its own.
  int64_t full_read_pages() {
    sqlite::Conn c = sqlite::Conn::open(t.db_path().string(), false);
    pages_read(c);
    from_scratch(c, t.clock);
    return pages_read(c);
  }
};

// Writes by the sampler's and other connections: figures equal a reading
// of every row, and a write that cannot change them, or a small one, costs
// the cache a few pages instead of every row.
TEST_F(KeptFiguresTest, OtherConnectionsWritesCostWhatTheyChanged) {
  const int64_t full = full_read_pages();
  struct Case {
    const char* what;
    const char* sql;
    bool changes_figures;
  };
  const Case cases[] = {
      {"activity segment", "INSERT INTO activity_segments (id, app, start, end, created_at) VALUES"
                           " ('s1', 'Editor', '2024-04-30T10:00:00.000Z', '2024-04-30T10:00:05.000Z', 'x')",
       false},
      {"segment extended", "UPDATE activity_segments SET end = '2024-04-30T10:00:10.000Z' WHERE id = 's1'", false},
      {"setting", "INSERT INTO meta (key, value) VALUES ('auto_tracking', 'on')", false},
      {"description only", "UPDATE time_entries SET description = 'd' WHERE id = 'h10'", false},
      {"insert", "INSERT INTO time_entries (id, project_id, start, end, created_at) VALUES"
                 " ('n1', 'p3', '2024-04-29T08:00:00.000Z', '2024-04-29T17:00:00.000Z', 'x')",
       true},
      {"update", "UPDATE time_entries SET end = '2021-01-01T00:00:00.000Z', project_id = 'p3' WHERE id = 'h5'",
       true},
      {"delete", "DELETE FROM time_entries WHERE id = 'h6'", true},
      {"running entry", "INSERT INTO time_entries (id, project_id, start, created_at) VALUES"
                        " ('run', 'p1', '2024-05-01T08:00:00.000Z', 'x')",
       false},
      {"project deleted", "DELETE FROM projects WHERE id = 'p3'", true},
      {"sync's upsert", "INSERT INTO time_entries (id, project_id, start, end, created_at) VALUES"
                        " ('h7', 'p1', '2022-02-02T08:00:00.000Z', '2022-02-03T08:00:00.000Z', 'x')"
                        " ON CONFLICT(id) DO UPDATE SET start = excluded.start, end = excluded.end",
       true},
      {"id changed over another's", "UPDATE OR REPLACE time_entries SET id = 'h8' WHERE id = 'h9'", true},
  };
  sqlite::Conn other = launch();  // foreign keys on, as every connection of the application
  std::string before = cached();
  for (const Case& k : cases) {
    other.exec(k.sql);
    std::string after = t.db().with([&](sqlite::Conn& c) {
      pages_read(c);
      std::string f = figures(c, t.clock);
      // A replace is read as a gap: every row again.
      if (std::string(k.what) != "id changed over another's") {
        EXPECT_LT(pages_read(c) * 5, full) << k.what << ": read like every row";
      }
      return f;
    });
    EXPECT_EQ(after, fresh()) << k.what;
    EXPECT_EQ(after != before, k.changes_figures) << k.what;
    before = after;
  }
}

// A new process starts from the figures the file keeps, brings them up to
// date with what other connections wrote since, and reads few pages.
TEST_F(KeptFiguresTest, ANewProcessPaysOnlyTheChanges) {
  const int64_t full = full_read_pages();
  // Waits for the clock: counted as far as it has come.
  insert("late", "p1", "2024-05-02T06:00:00.000Z", "2024-05-03T12:00:00.000Z");
  cached();  // a full read: kept in the file
  {
    sqlite::Conn other = launch();
    other.exec("UPDATE time_entries SET end = '2021-06-01T00:00:00.000Z' WHERE id = 'h100'");
    other.exec("DELETE FROM time_entries WHERE id = 'h200'");
    other.exec("INSERT INTO time_entries (id, project_id, start, end, created_at) VALUES"
               " ('n1', 'p1', '2024-04-20T08:00:00.000Z', '2024-04-20T10:00:00.000Z', 'x')");
  }
  sqlite::Conn next = launch();
  test::FixedClock later;
  later.advance(std::chrono::hours(30));
  pages_read(next);
  std::string first = figures(next, later);
  EXPECT_LT(pages_read(next) * 5, full);
  EXPECT_EQ(first, from_scratch(next, later));
  EXPECT_EQ(cached(), fresh());  // and the first process follows too
}

// Whatever happened to the file between launches, the first figures equal a
// reading of every row and no call fails.
TEST_F(KeptFiguresTest, TheFileChangedBehindTheCache) {
  const fs::path copy = t.dir.path() / "older.db";
  struct Case {
    const char* what;
    std::function<void(sqlite::Conn&)> edit;
  };
  const Case cases[] = {
      {"triggers dropped while writing",
       [](sqlite::Conn& c) {
         c.exec("DROP TRIGGER history_log_upd; UPDATE time_entries SET end = '2025-01-01T00:00:00.000Z' "
                "WHERE id = 'h1'");
       }},
      {"kept figures garbled", [](sqlite::Conn& c) { c.exec("UPDATE history_kept SET body = x'00ff00'"); }},
      {"kept figures cut short",
       [](sqlite::Conn& c) { c.exec("UPDATE history_kept SET body = substr(body, 1, length(body) - 9)"); }},
      {"stamp row deleted, then entries changed",
       [](sqlite::Conn& c) { c.exec("DELETE FROM history_stamp; DELETE FROM time_entries WHERE id = 'h2'"); }},
      {"more changes than the log keeps",
       [](sqlite::Conn& c) {
         c.exec("UPDATE time_entries SET end = strftime('%Y-%m-%dT%H:%M:%fZ', end, '+5 seconds')"
                " WHERE rowid % 7 = 0");
       }},
      {"an older copy of the file put back",
       [&](sqlite::Conn& c) {
         c.exec("VACUUM INTO '" + copy.string() + "'");
         c.exec("DELETE FROM time_entries WHERE id IN ('h3', 'h4')");
       }},
  };
  for (const Case& k : cases) {
    cached();  // kept in the file as they are now
    {
      sqlite::Conn raw = sqlite::Conn::open(t.db_path().string(), false);
      k.edit(raw);
    }
    if (std::string(k.what) == "an older copy of the file put back") {
      cached();  // the running process keeps the newer figures, then quits
      sqlite::Conn older = sqlite::Conn::open(copy.string(), false);
      db::init(older);
      EXPECT_EQ(figures(older, t.clock), from_scratch(older, t.clock)) << k.what;
      continue;
    }
    sqlite::Conn next = launch();
    EXPECT_EQ(figures(next, t.clock), from_scratch(next, t.clock)) << k.what;
    EXPECT_EQ(cached(), fresh()) << k.what << ", in the running process";
  }
}

// The reports' year on a long history reads the rows of its two ends, not
// the whole year; after another connection's edit it is still the scan's.
TEST_F(KeptFiguresTest, AYearOfDayTotalsReadsOnlyItsEnds) {
  ZoneGuard berlin("Europe/Berlin");
  cached();
  const std::string from = "2022-03-01T10:00:00.000Z", to = "2023-03-01T10:00:00.000Z";
  auto pages = [&](auto&& f) {
    return t.db().with([&](sqlite::Conn& c) {
      pages_read(c);
      f(c);
      return pages_read(c);
    });
  };
  const int64_t scan = pages([&](sqlite::Conn& c) { scanned_day_totals(c, from, to); });
  const int64_t kept = pages([&](sqlite::Conn& c) { day_totals_map(c, from, to); });
  EXPECT_LT(kept * 2, scan);
  EXPECT_EQ(kept_days(from, to), scanned_days(from, to));
  {
    sqlite::Conn other = launch();
    other.exec("UPDATE time_entries SET end = strftime('%Y-%m-%dT%H:%M:%fZ', end, '+3 hours') WHERE id = 'h9000'");
  }
  EXPECT_EQ(kept_days(from, to), scanned_days(from, to));
}

// Figures kept under one zone are not taken up under another.
TEST_F(KeptFiguresTest, AnotherZoneAtTheNextLaunch) {
  {
    ZoneGuard berlin("Europe/Berlin");
    cached();
  }
  ZoneGuard tokyo("Asia/Tokyo");
  sqlite::Conn next = launch();
  EXPECT_EQ(figures(next, t.clock), from_scratch(next, t.clock));
}

}  // namespace
}  // namespace bc::commands
