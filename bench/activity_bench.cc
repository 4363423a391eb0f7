// The activity view's day load on a long history: 500,000 segments over ten
// years. list_activity for one day at the start, in the middle and at the
// end, each beside the bare read of exactly the rows it returns (through the
// start index, all six columns touched), the two timed in turns. Goal: at
// most 2x.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "commands/activity_list.h"
#include "db/schema.h"
#include "time/timestamp.h"

namespace {

using namespace bc;

constexpr int kSegments = 500'000;

struct Day {
  std::string from, to, first_start;
};

struct World : bench::BenchApp {
  std::filesystem::path dir;
  std::vector<Day> days;

  World() {
    dir = bench::make_temp_dir("bc-activity-bench");
    sqlite::Conn c = sqlite::Conn::open((dir / "brindlecove.db").string());
    db::init(c);
    fill(c);
    pick_days(c);
    attach(std::move(c));
  }
  ~World() {
    app.db.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Ten years from 2015, one segment every 631 seconds on average.
  static void fill(sqlite::Conn& c) {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> len(5, 900), gap(0, 350), app(0, 7);
    const char* apps[] = {"Terminal", "Editor", "Firefox", "Mail", "Slack", "Files", "Music", "Notes"};
    int64_t t = unix_seconds(parse_rfc3339("2015-01-01T00:00:00Z"));
    sqlite::Tx tx(c);
    sqlite::Stmt ins(c,
                     "INSERT INTO activity_segments (id, app, detail, start, end, created_at) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?4)");
    RandomIds ids;
    for (int i = 0; i < kSegments; ++i) {
      int64_t l = len(rng);
      int a = app(rng);
      ins.reset();
      ins.bind(1, ids.new_id())
          .bind(2, apps[a])
          .bind(3, a == 2 ? OptText("example.com") : OptText())
          .bind(4, format_ts(Instant{t, 0}))
          .bind(5, format_ts(Instant{t + l, 0}))
          .run();
      t += l + gap(rng);
    }
    tx.commit();
  }

  void pick_days(sqlite::Conn& c) {
    sqlite::Stmt span(c, "SELECT MIN(start), MAX(end) FROM activity_segments");
    span.step();
    int64_t first = parse_instant(span.text(0)).sec, last = parse_instant(span.text(1)).sec;
    for (int64_t at : {first + 86400, first + (last - first) / 2, last - 2 * 86400}) {
      at -= at % 86400;
      Day d{format_ts(Instant{at, 0}), format_ts(Instant{at + 86400, 0}), ""};
      sqlite::Stmt lo(c,
                      "SELECT MIN(start) FROM activity_segments NOT INDEXED WHERE end >= ?1 AND start <= ?2");
      lo.bind(1, d.from).bind(2, d.to);
      lo.step();
      d.first_start = lo.text(0);
      days.push_back(d);
    }
  }
};

World& world() {
  static World w;
  return w;
}

std::map<int, bench::InTurns> day_turns;  // by day

void BM_DayListActivityBesideBare(benchmark::State& st) {
  World& w = world();
  int where = static_cast<int>(st.range(0));
  const Day& d = w.days[static_cast<size_t>(where)];
  size_t rows = 0;
  bench::time_in_turns(
      st, day_turns[where],
      [&] {
        auto v = commands::list_activity(*w.app.db, d.from, d.to);
        rows = v.size();
        benchmark::DoNotOptimize(v);
      },
      [&] {
        w.app.db->with([&](sqlite::Conn& c) {
          sqlite3_stmt* s = nullptr;
          sqlite3_prepare_v2(c.raw(),
                             "SELECT id, app, detail, start, end, created_at FROM activity_segments "
                             "WHERE start >= ?1 AND start <= ?2 ORDER BY start DESC",
                             -1, &s, nullptr);
          sqlite3_bind_text(s, 1, d.first_start.c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_text(s, 2, d.to.c_str(), -1, SQLITE_STATIC);
          size_t bytes = 0;
          while (sqlite3_step(s) == SQLITE_ROW) {
            for (int col = 0; col < 6; ++col) {
              benchmark::DoNotOptimize(sqlite3_column_text(s, col));
              bytes += static_cast<size_t>(sqlite3_column_bytes(s, col));
            }
          }
          sqlite3_finalize(s);
          benchmark::DoNotOptimize(bytes);
        });
      });
  st.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_DayListActivityBesideBare)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  world();
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  bool all_ok = true;
  std::printf("\na day's list_activity against the bare indexed read of its rows, in turns (median CPU time; goal: at most 2.00)\n");
  const char* where[] = {"start", "middle", "end"};
  for (const auto& [i, turns] : day_turns)
    all_ok = bench::judge_in_turns(std::string("day at the ") + where[i], turns, 2.0) && all_ok;
  benchmark::Shutdown();
  return all_ok ? 0 : 1;
}
