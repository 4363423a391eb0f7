// Tracking commands against the bare SQLite work that reads or writes the
// same rows, side by side in one run, on a database of 200,000 entries over
// ten years (one of them running, the newest). Goals: list_entries for one
// month (called directly, and through the dispatcher up to its JSON text) and
// get_running_entry (with one timer running and with none) at most 2x their
// bare query; create_entries with 10,000 items at most 2x the same inserts
// done bare in one transaction, and at most 1.5x those inserts into the table
// without the read indexes (what their upkeep costs a write). start_timer and
// create_entry with no end are shown beside the bare end-one, insert-one.
// The figures and ratios are printed after the benchmark table.
//
// "Bare" means: prepare the same SQL, bind, step, touch every column of every
// row (or bind every column of every insert), finalize — with values ready
// made, no record building, no parsing and no checks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dispatch/command.h"
#include "bench_support.h"
#include "commands/entries.h"
#include "commands/timer.h"
#include "db/schema.h"
#include "dispatch/command_table.h"
#include "time/timestamp.h"

namespace {

using namespace bc;

constexpr int kEntries = 200'000;
constexpr int kBatch = 10'000;
constexpr const char* kMonthFrom = "2020-06-01T00:00:00.000Z";
constexpr const char* kMonthTo = "2020-06-30T23:59:59.999Z";
constexpr const char* kListSql =
    "SELECT id, project_id, description, start, end, billable, tags, created_at FROM time_entries "
    "WHERE start >= ?1 AND start <= ?2 ORDER BY start DESC";
constexpr const char* kRunningSql =
    "SELECT id, project_id, description, start, end, billable, tags, created_at FROM time_entries "
    "WHERE end IS NULL ORDER BY start DESC LIMIT 1";
constexpr const char* kInsertSql =
    "INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, "
    "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

using bench::num;

struct World : bench::BenchApp {
  std::filesystem::path dir;
  std::vector<NewEntry> batch;  // what create_entries receives

  World() {
    dir = bench::make_temp_dir("bc-bench");
    sqlite::Conn c = sqlite::Conn::open((dir / "brindlecove.db").string());
    db::init(c);
    fill(c);
    attach(std::move(c));
    for (int i = 0; i < kBatch; ++i) {
      TimePoint s = from_unix_millis(1'767'225'600'000LL + i * 600'000LL);  // from 2026-01-01
      batch.push_back({std::nullopt, " Imported entry ", format_ts(s),
                       format_ts(s + std::chrono::minutes(8)), std::nullopt,
                       std::string("client,deep")});
    }
  }
  ~World() {
    app.db.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Ten years from 2015-01-01, one entry every 26 minutes, a few projects.
  static void fill(sqlite::Conn& c) {
    sqlite::Tx tx(c);
    for (int p = 0; p < 5; ++p)
      sqlite::Stmt(c, "INSERT INTO projects (id, name, color, archived, created_at) "
                      "VALUES (?1, ?2, '#6366f1', 0, '2015-01-01T00:00:00.000Z')")
          .bind(1, "project-" + num(p))
          .bind(2, "Project " + num(p))
          .run();
    sqlite::Stmt ins(c, kInsertSql);
    const int64_t t0 = 1'420'070'400'000LL;  // 2015-01-01T00:00:00Z
    for (int i = 0; i < kEntries; ++i) {
      TimePoint s = from_unix_millis(t0 + int64_t(i) * 26 * 60'000);
      bool running = i == kEntries - 1;
      ins.reset();
      ins.bind(1, new_uuid_v4())
          .bind(2, i % 6 == 5 ? OptText() : OptText("project-" + num(i % 6)))
          .bind(3, "Entry " + num(i))
          .bind(4, format_ts(s))
          .bind(5, running ? OptText() : OptText(format_ts(s + std::chrono::minutes(20))))
          .bind(6, i % 4 != 0)
          .bind(7, i % 3 == 0 ? "deep,review" : "")
          .bind(8, format_ts(s))
          .run();
    }
    tx.commit();
  }

  // Inserted by a benchmark iteration; removed again outside the timing.
  void drop_batch() {
    app.db->with([](sqlite::Conn& c) {
      c.exec("DELETE FROM time_entries WHERE start >= '2026-01-01';"
             "DELETE FROM tombstones;");
    });
  }
};

World& world() {
  static World w;
  return w;
}

// Touches every column the way a reader must, without building records.
size_t read_row(sqlite3_stmt* s) {
  size_t n = 0;
  for (int col = 0; col < 8; ++col) {
    if (col == 5) {
      n += static_cast<size_t>(sqlite3_column_int64(s, col));
    } else {
      benchmark::DoNotOptimize(sqlite3_column_text(s, col));
      n += static_cast<size_t>(sqlite3_column_bytes(s, col));
    }
  }
  return n;
}

size_t bare_query(sqlite::Conn& c, const char* sql, const char* from, const char* to) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(c.raw(), sql, -1, &s, nullptr);
  if (from) {
    sqlite3_bind_text(s, 1, from, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, to, -1, SQLITE_STATIC);
  }
  size_t n = 0;
  while (sqlite3_step(s) == SQLITE_ROW) n += read_row(s);
  sqlite3_finalize(s);
  return n;
}

void BM_ListMonth_Command(benchmark::State& st) {
  Db& db = *world().app.db;
  size_t rows = 0;
  for (auto _ : st) {
    auto v = commands::list_entries(db, kMonthFrom, kMonthTo);
    rows = v.size();
    benchmark::DoNotOptimize(v);
  }
  st.counters["rows"] = static_cast<double>(rows);
}

void BM_ListMonth_Bare(benchmark::State& st) {
  Db& db = *world().app.db;
  for (auto _ : st)
    db.with([](sqlite::Conn& c) { benchmark::DoNotOptimize(bare_query(c, kListSql, kMonthFrom, kMonthTo)); });
}

// The same call through the dispatcher: the answer as the interface gets it.
void BM_ListMonth_Dispatch(benchmark::State& st) {
  JsonArgs args = {{"from", kMonthFrom}, {"to", kMonthTo}};
  for (auto _ : st) {
    auto a = dispatch(command_table(), world().app, "list_entries", {&args, false});
    if (!a || !a->ok) st.SkipWithError("list_entries failed");
    benchmark::DoNotOptimize(a);
  }
}

void BM_Running_Command(benchmark::State& st) {
  Db& db = *world().app.db;
  for (auto _ : st) {
    auto e = commands::get_running_entry(db);
    if (!e) st.SkipWithError("no running entry");
    benchmark::DoNotOptimize(e);
  }
}

void BM_Running_Bare(benchmark::State& st) {
  Db& db = *world().app.db;
  for (auto _ : st)
    db.with([](sqlite::Conn& c) { benchmark::DoNotOptimize(bare_query(c, kRunningSql, nullptr, nullptr)); });
}

// The same two reads while no timer runs: the running entry is ended for
// the benchmark and made running again after it.
struct NoTimerRunning {
  explicit NoTimerRunning(World& w) : w_(w) {
    w_.app.db->with([&](sqlite::Conn& c) {
      sqlite::Stmt s(c, "SELECT id FROM time_entries WHERE end IS NULL");
      if (s.step()) id_ = s.text(0);
      c.exec("UPDATE time_entries SET end = start WHERE end IS NULL");
    });
  }
  ~NoTimerRunning() {
    w_.app.db->with([&](sqlite::Conn& c) {
      sqlite::Stmt(c, "UPDATE time_entries SET end = NULL WHERE id = ?1").bind(1, id_).run();
    });
  }
  World& w_;
  std::string id_;
};

void BM_RunningNone_Command(benchmark::State& st) {
  NoTimerRunning none(world());
  Db& db = *world().app.db;
  for (auto _ : st) {
    auto e = commands::get_running_entry(db);
    if (e) st.SkipWithError("an entry is running");
    benchmark::DoNotOptimize(e);
  }
}

void BM_RunningNone_Bare(benchmark::State& st) {
  NoTimerRunning none(world());
  Db& db = *world().app.db;
  for (auto _ : st)
    db.with([](sqlite::Conn& c) { benchmark::DoNotOptimize(bare_query(c, kRunningSql, nullptr, nullptr)); });
}

// Starting a timer ends the running entry and inserts the new one; the
// entries it adds are removed after the run and the old one runs again.
struct StartsRestored {
  explicit StartsRestored(World& w) : w_(w) {
    w_.app.db->with([&](sqlite::Conn& c) {
      sqlite::Stmt s(c, "SELECT id FROM time_entries WHERE end IS NULL");
      if (s.step()) id_ = s.text(0);
    });
  }
  ~StartsRestored() {
    w_.drop_batch();
    w_.app.db->with([&](sqlite::Conn& c) {
      sqlite::Stmt(c, "UPDATE time_entries SET end = NULL WHERE id = ?1").bind(1, id_).run();
    });
  }
  World& w_;
  std::string id_;
};

void BM_StartTimer_Command(benchmark::State& st) {
  World& w = world();
  StartsRestored restore(w);
  for (auto _ : st)
    benchmark::DoNotOptimize(commands::start_timer(*w.app.db, w.clock, w.ids, std::nullopt, "x"));
}

void BM_CreateRunningEntry_Command(benchmark::State& st) {
  World& w = world();
  StartsRestored restore(w);
  const std::string start = now_ts(w.clock);
  for (auto _ : st)
    benchmark::DoNotOptimize(commands::create_entry(
        *w.app.db, w.clock, w.ids, {std::nullopt, "x", start, std::nullopt, std::nullopt, std::nullopt}));
}

// The bare work of a start: end the running row found by its id, insert one.
void BM_StartTimer_Bare(benchmark::State& st) {
  World& w = world();
  StartsRestored restore(w);
  std::string running = restore.id_;
  for (auto _ : st) {
    w.app.db->with([&](sqlite::Conn& c) {
      const std::string now = now_ts(w.clock), id = w.ids.new_id();
      sqlite3* h = c.raw();
      sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(h, "UPDATE time_entries SET end = ?1 WHERE id = ?2", -1, &s, nullptr);
      sqlite3_bind_text(s, 1, now.data(), int(now.size()), SQLITE_STATIC);
      sqlite3_bind_text(s, 2, running.data(), int(running.size()), SQLITE_STATIC);
      sqlite3_step(s);
      sqlite3_finalize(s);
      sqlite3_prepare_v2(h,
                         "INSERT INTO time_entries (id, project_id, description, start, end, "
                         "created_at) VALUES (?1, NULL, 'x', ?2, NULL, ?2)",
                         -1, &s, nullptr);
      sqlite3_bind_text(s, 1, id.data(), int(id.size()), SQLITE_STATIC);
      sqlite3_bind_text(s, 2, now.data(), int(now.size()), SQLITE_STATIC);
      if (sqlite3_step(s) != SQLITE_DONE) st.SkipWithError("bare insert failed");
      sqlite3_finalize(s);
      sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
      running = id;
    });
  }
}

void BM_CreateEntries10k_Command(benchmark::State& st) {
  World& w = world();
  for (auto _ : st) {
    benchmark::DoNotOptimize(commands::create_entries(*w.app.db, w.clock, w.ids, w.batch));
    st.PauseTiming();
    w.drop_batch();
    st.ResumeTiming();
  }
}

void bare_inserts(benchmark::State& st) {
  World& w = world();
  // Everything a bare insert binds, made beforehand.
  struct Row {
    std::string id, description, start, end, tags;
  };
  std::vector<Row> rows;
  for (const NewEntry& e : w.batch)
    rows.push_back({new_uuid_v4(), "Imported entry", e.start, e.end, "client,deep"});
  const std::string created = now_ts(w.clock);
  for (auto _ : st) {
    w.app.db->with([&](sqlite::Conn& c) {
      sqlite3* h = c.raw();
      sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(h, kInsertSql, -1, &s, nullptr);
      for (const Row& r : rows) {
        sqlite3_bind_text(s, 1, r.id.data(), int(r.id.size()), SQLITE_STATIC);
        sqlite3_bind_null(s, 2);
        sqlite3_bind_text(s, 3, r.description.data(), int(r.description.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 4, r.start.data(), int(r.start.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 5, r.end.data(), int(r.end.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 6, 1);
        sqlite3_bind_text(s, 7, r.tags.data(), int(r.tags.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 8, created.data(), int(created.size()), SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_DONE) st.SkipWithError("bare insert failed");
        sqlite3_reset(s);
      }
      sqlite3_finalize(s);
      sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    });
    st.PauseTiming();
    w.drop_batch();
    st.ResumeTiming();
  }
}

void BM_CreateEntries10k_Bare(benchmark::State& st) { bare_inserts(st); }

// The same inserts into the table as it was before the read indexes: what a
// write cost before them.
void BM_CreateEntries10k_BareWithoutReadIndexes(benchmark::State& st) {
  World& w = world();
  w.app.db->with([](sqlite::Conn& c) {
    c.exec("DROP INDEX idx_entries_span; DROP INDEX idx_entries_running;"
           " DROP INDEX idx_time_entries_unstamped;");
  });
  bare_inserts(st);
  w.app.db->with([](sqlite::Conn& c) { db::init(c); });
}

BENCHMARK(BM_ListMonth_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListMonth_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListMonth_Dispatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Running_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Running_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningNone_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningNone_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartTimer_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateRunningEntry_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartTimer_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateEntries10k_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateEntries10k_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateEntries10k_BareWithoutReadIndexes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  world();  // build the database before anything is timed
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);

  struct Pair {
    const char* what;
    const char* command;
    const char* bare;
    double goal;  // 0: for information
  };
  const Pair pairs[] = {
      {"list_entries, one month", "BM_ListMonth_Command", "BM_ListMonth_Bare", 2.0},
      {"get_running_entry, one running", "BM_Running_Command", "BM_Running_Bare", 2.0},
      {"get_running_entry, none running", "BM_RunningNone_Command", "BM_RunningNone_Bare", 2.0},
      {"start_timer (ends one, inserts one)", "BM_StartTimer_Command", "BM_StartTimer_Bare", 0},
      {"create_entry with no end", "BM_CreateRunningEntry_Command", "BM_StartTimer_Bare", 0},
      {"create_entries, 10,000 items", "BM_CreateEntries10k_Command", "BM_CreateEntries10k_Bare", 2.0},
      {"create_entries, 10,000, to inserts before the read indexes", "BM_CreateEntries10k_Command",
       "BM_CreateEntries10k_BareWithoutReadIndexes", 1.5},
      {"list_entries, one month, via dispatcher as JSON", "BM_ListMonth_Dispatch",
       "BM_ListMonth_Bare", 2.0},
  };
  std::printf("\n%-60s %14s %14s %7s %s\n", "ratio to the bare SQLite work", "command us",
              "bare us", "ratio", "goal");
  bool all_ok = true;
  for (const Pair& p : pairs) {
    auto c = rep.ns.find(p.command), b = rep.ns.find(p.bare);
    if (c == rep.ns.end() || b == rep.ns.end()) continue;
    double ratio = c->second / b->second;
    bool met = p.goal == 0 || ratio <= p.goal;
    if (!met) all_ok = false;
    char goal[32] = "-";
    if (p.goal > 0) std::snprintf(goal, sizeof goal, "<= %.1f: %s", p.goal, met ? "met" : "MISSED");
    std::printf("%-60s %14.1f %14.1f %7.2f %s\n", p.what, c->second / 1e3, b->second / 1e3, ratio,
                goal);
  }
  benchmark::Shutdown();
  return all_ok ? 0 : 1;
}
