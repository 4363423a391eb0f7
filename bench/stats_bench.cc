// Statistics over a long history: 200,000 finished entries over ten years,
// each command timed in turns with a bare SQLite scan of the same rows.
// After the runs the ratios are printed; the goal is at most 3x for each
// (2x for a week's daily_totals). The two whole-history figures, called
// again after one entry changed, are timed beside a week's list_entries on
// the same database: at most 3x. The program exits non-zero when a goal is
// missed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "util/clock.h"
#include "bench_support.h"
#include "commands/entries.h"
#include "stats/stats.h"
#include "db/schema.h"
#include "db/sqlite.h"
#include "time/timestamp.h"
#include "util/decimal.h"

namespace {

using namespace bc;

constexpr int kEntries = 200000;
constexpr const char* kYearFrom = "2023-01-01T00:00:00.000Z";
constexpr const char* kYearTo = "2024-01-01T00:00:00.000Z";

class FixedNow final : public Clock {
 public:
  TimePoint now() const override { return parse_rfc3339("2025-01-01T00:00:00.000Z"); }
};

using bench::num;

// The connection inside a Db, for the commands that take one.
Db& db() {
  static Db d = [] {
    sqlite::Conn db = sqlite::Conn::open_memory();
    db::init(db);
    // Only the tables read here, in case the schema module is not built in.
    db.exec(
        "CREATE TABLE IF NOT EXISTS projects (id TEXT PRIMARY KEY, name TEXT NOT NULL,"
        " created_at TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS time_entries (id TEXT PRIMARY KEY, project_id TEXT,"
        " description TEXT NOT NULL DEFAULT '', start TEXT NOT NULL, end TEXT,"
        " created_at TEXT NOT NULL, updated_at TEXT, billable INTEGER NOT NULL DEFAULT 1,"
        " tags TEXT NOT NULL DEFAULT '');"
        "CREATE INDEX IF NOT EXISTS idx_entries_start ON time_entries(start);"
        "CREATE INDEX IF NOT EXISTS idx_entries_project ON time_entries(project_id);");
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int> minutes(5, 240), gap(0, 60), project(0, 19);
    // Ten years from 2015, about 55 entries a day, some across midnight.
    int64_t t = unix_seconds(parse_rfc3339("2015-01-01T00:00:00Z"));
    sqlite::Tx tx(db);
    for (int p = 0; p < 20; ++p)
      db.exec("INSERT OR IGNORE INTO projects (id, name, created_at) VALUES ('p" + num(p) +
              "', 'Project', '2015-01-01T00:00:00.000Z')");
    sqlite::Stmt ins(db,
                     "INSERT INTO time_entries (id, project_id, description, start, end,"
                     " created_at) VALUES (?1, ?2, 'work', ?3, ?4, ?3)");
    for (int i = 0; i < kEntries; ++i) {
      int64_t len = minutes(rng) * 60 / 4 + 7;
      std::string start = format_ts(from_unix_millis(t * 1000 + 250));
      std::string end = format_ts(from_unix_millis((t + len) * 1000));
      ins.bind(1, "e" + num(i))
          .bind(2, "p" + num(project(rng)))
          .bind(3, start)
          .bind(4, end);
      ins.run();
      ins.reset();
      t += len + gap(rng) * 3;
    }
    tx.commit();
    return Db(std::move(db));
  }();
  return d;
}

sqlite::Conn& conn() {
  static sqlite::Conn* c = db().with([](sqlite::Conn& x) { return &x; });
  return *c;
}

// What SQLite alone costs: the rows stepped and both times read.
size_t bare_read(const char* sql, const char* from, const char* to) {
  sqlite::Stmt st(conn(), sql);
  if (from) st.bind(1, from).bind(2, to);
  size_t bytes = 0;
  while (st.step()) {
    for (int col = 0; col < sqlite3_column_count(st.raw()); ++col) {
      sqlite3_column_text(st.raw(), col);
      bytes += static_cast<size_t>(sqlite3_column_bytes(st.raw(), col));
    }
  }
  return bytes;
}

constexpr const char* kDaySql =
    "SELECT start, end FROM time_entries WHERE end IS NOT NULL AND end >= ?1 AND start <= ?2";

// Each whole-history figure in turns with the bare scan of its rows.
std::map<std::string, bench::InTurns> scan_turns;  // by figure

constexpr const char* kAllSql = "SELECT start, end FROM time_entries WHERE end IS NOT NULL";
constexpr const char* kProjectsSql =
    "SELECT project_id, start, end FROM time_entries WHERE end IS NOT NULL";

// The first call, or one after a restore: every row read.
void BM_AllTimeStatsBesideScan(benchmark::State& s) {
  FixedNow clock;
  bench::time_in_turns(
      s, scan_turns["all_time_stats"],
      [&] { benchmark::DoNotOptimize(commands::fresh_all_time_stats(conn(), clock)); },
      [] { benchmark::DoNotOptimize(bare_read(kAllSql, nullptr, nullptr)); });
}
void BM_DailyTotalsYearBesideScan(benchmark::State& s) {
  bench::time_in_turns(
      s, scan_turns["daily_totals, a year"],
      [] { benchmark::DoNotOptimize(commands::daily_totals(conn(), kYearFrom, kYearTo)); },
      [] { benchmark::DoNotOptimize(bare_read(kDaySql, kYearFrom, kYearTo)); });
}
void BM_ProjectTotalsBesideScan(benchmark::State& s) {
  bench::time_in_turns(
      s, scan_turns["project_totals"],
      [] { benchmark::DoNotOptimize(commands::fresh_project_totals(conn())); },
      [] { benchmark::DoNotOptimize(bare_read(kProjectsSql, nullptr, nullptr)); });
}

// One entry in the middle of the history edited (its end and project), then
// the figure asked again; only the call is timed.
template <class F>
void after_one_change(benchmark::State& s, F figure) {
  figure();  // kept from here on
  int64_t n = 0;
  for (auto _ : s) {
    ++n;
    sqlite::Stmt edit(conn(),
                      "UPDATE time_entries SET end = strftime('%Y-%m-%dT%H:%M:%fZ', end, ?1),"
                      " project_id = ?2 WHERE id = ?3");
    std::string project = num(n % 20), id = num(kEntries / 2);
    project.insert(0, 1, 'p');
    id.insert(0, 1, 'e');
    edit.bind(1, n % 2 ? "+7 seconds" : "-7 seconds").bind(2, project).bind(3, id);
    edit.run();
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(figure());
    s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}
void BM_AllTimeStatsAfterChange(benchmark::State& s) {
  FixedNow clock;
  after_one_change(s, [&] { return commands::all_time_stats(conn(), clock); });
}
void BM_ProjectTotalsAfterChange(benchmark::State& s) {
  after_one_change(s, [] { return commands::project_totals(conn()); });
}

// A week at the start, in the middle and at the end of the history, beside
// the bare read of exactly the rows it needs: through the start index, from
// the first overlapping entry's start to the week's end.
struct Week {
  std::string from, to, first_start;
};

const Week& week(int where) {
  static const std::vector<Week> weeks = [] {
    sqlite::Conn& c = conn();
    sqlite::Stmt span(c, "SELECT MIN(start), MAX(end) FROM time_entries");
    span.step();
    int64_t first = parse_instant(span.text(0)).sec, last = parse_instant(span.text(1)).sec;
    std::vector<Week> out;
    for (int64_t at : {first + 86400, first + (last - first) / 2, last - 8 * 86400}) {
      Week w{format_ts(Instant{at, 0}), format_ts(Instant{at + 7 * 86400, 0}), ""};
      sqlite::Stmt lo(c, std::string("SELECT MIN(start) FROM time_entries NOT INDEXED WHERE ") +
                             "end IS NOT NULL AND end >= ?1 AND start <= ?2");
      lo.bind(1, w.from).bind(2, w.to);
      lo.step();
      w.first_start = lo.text(0);
      out.push_back(w);
    }
    return out;
  }();
  return weeks[static_cast<size_t>(where)];
}

std::map<int, bench::InTurns> week_turns;  // by week

void BM_WeekDailyTotalsBesideBare(benchmark::State& s) {
  int where = static_cast<int>(s.range(0));
  const Week& w = week(where);
  size_t days = 0;
  bench::time_in_turns(
      s, week_turns[where],
      [&] {
        auto v = commands::daily_totals(conn(), w.from, w.to);
        days = v.size();
        benchmark::DoNotOptimize(v);
      },
      [&] {
        benchmark::DoNotOptimize(bare_read("SELECT start, end FROM time_entries WHERE start >= ?1 AND start <= ?2",
                                           w.first_start.c_str(), w.to.c_str()));
      });
  s.counters["days"] = static_cast<double>(days);
}
void BM_WeekListEntries(benchmark::State& s) {
  const Week& w = week(1);
  for (auto _ : s) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(commands::list_entries(db(), w.from, w.to));
    s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}

BENCHMARK(BM_WeekDailyTotalsBesideBare)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AllTimeStatsBesideScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DailyTotalsYearBesideScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ProjectTotalsBesideScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WeekListEntries)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AllTimeStatsAfterChange)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProjectTotalsAfterChange)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // A zone with daylight saving, so the local-time work is the real one.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  benchmark::Initialize(&argc, argv);
  conn();
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  bool all_ok = true;
  std::printf("\na week's daily_totals against the bare indexed read of its rows, in turns (median CPU time; goal: at most 2.00)\n");
  const char* where[] = {"start", "middle", "end"};
  for (const auto& [i, turns] : week_turns)
    all_ok = bench::judge_in_turns(std::string("week at the ") + where[i], turns, 2.0) && all_ok;
  std::printf("\nagainst the bare scan of the same rows, in turns (median CPU time; goal: at most 3.00)\n");
  for (const auto& [name, turns] : scan_turns) all_ok = bench::judge_in_turns(name, turns, 3.0, true) && all_ok;
  std::printf("\ncalled again after one entry changed, against a week's list_entries (goal: at most 3.00)\n");
  for (const char* cmd : {"BM_AllTimeStatsAfterChange", "BM_ProjectTotalsAfterChange"}) {
    auto c = rep.ns.find(cmd), b = rep.ns.find("BM_WeekListEntries");
    if (c == rep.ns.end() || b == rep.ns.end()) continue;
    double r = c->second / b->second;
    std::printf("  %-28s %8s us / %8s us = %sx %s\n", cmd, format_fixed(c->second / 1e3, 1).c_str(),
                format_fixed(b->second / 1e3, 1).c_str(), format_fixed(r, 2).c_str(),
                r <= 3.0 ? "ok" : "OVER");
    if (r > 3.0) all_ok = false;
  }
  benchmark::Shutdown();
  return all_ok ? 0 : 1;
}
