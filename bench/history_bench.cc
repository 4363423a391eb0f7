// The whole-history figures (all_time_stats, project_totals) in daily use,
// on database files as the application has them, each timed beside a week's
// list_entries on the same file (medians of repeated runs; goal at most 3x):
//  - 200,000 entries, the activity sampler writing a segment on its own
//    connection before every call, as it does every 5 s with tracking on;
//    and another connection editing one entry before every call;
//  - 1,000,000 entries, the first call of a new process, after another
//    process changed a few entries since the last figures were kept.
// The seeded files are kept beside this program and copied for each run.
// Exits non-zero when a goal is missed.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "activity/segment_writer.h"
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
namespace fs = std::filesystem;
using bench::num;

// "e" + the number, built so that GCC 12 sees no overlapping copy.
std::string entry_id(int64_t n) {
  std::string id = num(n);
  id.insert(0, 1, 'e');
  return id;
}

class FixedNow final : public Clock {
 public:
  TimePoint now() const override { return parse_rfc3339("2025-01-01T00:00:00.000Z"); }
};

constexpr int64_t kFrom = 1420070400;  // 2015-01-01T00:00:00Z
constexpr int64_t kSpan = 10 * 365 * 86400;

fs::path program_dir() { return fs::canonical("/proc/self/exe").parent_path(); }

// n entries over ten years from 2015, 20 projects, lengths of 1 to 5 hours'
// spacing, some across midnight; made once and kept under the build tree.
fs::path seeded(int n) {
  const std::string tag = "history-v2-" + num(n);
  fs::path file = program_dir() / (tag + ".db");
  if (fs::exists(file)) return file;
  fs::path tmp = program_dir() / (tag + ".seeding");
  fs::remove(tmp);
  {
    sqlite::Conn c = sqlite::Conn::open(tmp.string());
    db::init(c);
    c.exec("PRAGMA synchronous = OFF");
    sqlite::Tx tx(c, true);
    for (int p = 0; p < 20; ++p)
      c.exec("INSERT INTO projects (id, name, created_at) VALUES ('p" + num(p) +
             "', 'Project', '2015-01-01T00:00:00.000Z')");
    const int64_t gap = kSpan / n;
    c.exec("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " + num(n - 1) +
           ") INSERT INTO time_entries (id, project_id, description, start, end, created_at)"
           " SELECT 'e' || i, 'p' || (i * 7 % 20), 'work',"
           " strftime('%Y-%m-%dT%H:%M:%fZ', " + num(kFrom) + " + i * " + num(gap) + " + 0.25, 'unixepoch'),"
           " strftime('%Y-%m-%dT%H:%M:%fZ', " + num(kFrom) + " + i * " + num(gap) + " + " +
           num(gap * 3 / 4) + " * (i * 7919 % 100 + 1) / 100, 'unixepoch'),"
           " '2015-01-01T00:00:00.000Z' FROM k");
    tx.commit();
    c.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  fs::rename(tmp, file);
  return file;
}

// A copy of the seeded file for one run, in a scratch directory.
struct Copy {
  fs::path dir, file;
  explicit Copy(int n) {
    dir = bench::make_temp_dir("bc-history-bench");
    file = dir / "brindlecove.db";
    fs::copy_file(seeded(n), file);
  }
  ~Copy() { fs::remove_all(dir); }
};

sqlite::Conn launch(const fs::path& file) {
  sqlite::Conn c = sqlite::Conn::open(file.string(), false);
  db::init(c);
  return c;
}

// A week in the middle of the history.
const std::string kWeekFrom = format_ts(Instant{kFrom + kSpan / 2, 0});
const std::string kWeekTo = format_ts(Instant{kFrom + kSpan / 2 + 7 * 86400, 0});

double seconds_of(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---- 200,000 entries, one process ----

struct Daily {
  Copy copy{200000};
  Db db{launch(copy.file)};
  FixedNow clock;
  RandomIds ids;
  sqlite::Conn sampler_conn = activity::open_sampler_db(copy.file.string());
  activity::SegmentWriter sampler{sampler_conn, ids};
  std::string segment;
  sqlite::Conn other = launch(copy.file);
  int64_t ticks = 0;

  Daily() {
    figures();
    segment = *sampler.insert("Editor", std::nullopt, tick_time());
  }
  std::string tick_time() { return format_ts(Instant{kFrom + kSpan + 5 * ++ticks, 0}); }
  void figures() {
    db.with([&](sqlite::Conn& c) {
      commands::all_time_stats(c, clock);
      commands::project_totals(c);
    });
  }
  // What the sampler writes in a tick: the segment extended, and now and then
  // a switch to another application.
  void sampler_tick() {
    if (ticks % 6 == 5) {
      auto s = sampler.extend_then_insert(segment, ticks % 12 ? "Browser" : "Editor", std::nullopt, tick_time());
      if (s.id) segment = *s.id;
    } else {
      sampler.extend(segment, tick_time());
    }
  }
  void edit_one() {
    sqlite::Stmt e(other, "UPDATE time_entries SET end = strftime('%Y-%m-%dT%H:%M:%fZ', end, ?1) WHERE id = ?2");
    e.bind(1, ticks % 2 ? "+7 seconds" : "-7 seconds").bind(2, entry_id(100000 + ticks % 50));
    e.run();
    ++ticks;
  }
};

Daily& daily() {
  static Daily* d = new Daily;
  return *d;
}

void BM_Daily_WeekListEntries(benchmark::State& s) {
  Daily& d = daily();
  for (auto _ : s) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(commands::list_entries(d.db, kWeekFrom, kWeekTo));
    s.SetIterationTime(seconds_of(t0));
  }
}

template <class Before, class F>
void figure_after(benchmark::State& s, Before before, F figure) {
  Daily& d = daily();
  for (auto _ : s) {
    before(d);
    auto t0 = std::chrono::steady_clock::now();
    d.db.with([&](sqlite::Conn& c) { benchmark::DoNotOptimize(figure(c, d.clock)); });
    s.SetIterationTime(seconds_of(t0));
  }
}
auto all_time = [](sqlite::Conn& c, const Clock& clock) { return commands::all_time_stats(c, clock); };
auto per_project = [](sqlite::Conn& c, const Clock&) { return commands::project_totals(c); };
auto sampler_tick = [](Daily& d) { d.sampler_tick(); };
auto edit_one = [](Daily& d) { d.edit_one(); };

void BM_Daily_AllTimeStatsAfterSamplerWrite(benchmark::State& s) { figure_after(s, sampler_tick, all_time); }
void BM_Daily_ProjectTotalsAfterSamplerWrite(benchmark::State& s) { figure_after(s, sampler_tick, per_project); }
void BM_Daily_AllTimeStatsAfterOtherEdit(benchmark::State& s) { figure_after(s, edit_one, all_time); }
void BM_Daily_ProjectTotalsAfterOtherEdit(benchmark::State& s) { figure_after(s, edit_one, per_project); }

// ---- 1,000,000 entries, a new process ----

struct Launches {
  Copy copy{1000000};
  FixedNow clock;
  int64_t edits = 0;
  Launches() {
    // The figures a previous run of the application kept.
    sqlite::Conn c = launch(copy.file);
    commands::all_time_stats(c, clock);
    commands::project_totals(c);
  }
  // Another process's day of work: a few entries changed and added.
  void between_launches() {
    sqlite::Conn c = launch(copy.file);
    for (int i = 0; i < 10; ++i, ++edits) {
      sqlite::Stmt e(c, "UPDATE time_entries SET end = strftime('%Y-%m-%dT%H:%M:%fZ', end, ?1) WHERE id = ?2");
      e.bind(1, edits % 2 ? "+3 seconds" : "-3 seconds").bind(2, entry_id(500000 + edits % 97));
      e.run();
    }
  }
};

Launches& launches() {
  static Launches* l = new Launches;
  return *l;
}

void BM_Launch_WeekListEntries(benchmark::State& s) {
  Launches& l = launches();
  for (auto _ : s) {
    Db db(launch(l.copy.file));
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(commands::list_entries(db, kWeekFrom, kWeekTo));
    s.SetIterationTime(seconds_of(t0));
  }
}

template <class F>
void first_call(benchmark::State& s, F figure) {
  Launches& l = launches();
  for (auto _ : s) {
    l.between_launches();
    sqlite::Conn c = launch(l.copy.file);
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(figure(c, l.clock));
    s.SetIterationTime(seconds_of(t0));
  }
}
void BM_Launch_FirstAllTimeStats(benchmark::State& s) { first_call(s, all_time); }
void BM_Launch_FirstProjectTotals(benchmark::State& s) { first_call(s, per_project); }
// What a first call cost when nothing was kept: every row read.
void BM_Launch_EveryRowRead(benchmark::State& s) {
  Launches& l = launches();
  for (auto _ : s) {
    sqlite::Conn c = launch(l.copy.file);
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(commands::fresh_all_time_stats(c, l.clock));
    benchmark::DoNotOptimize(commands::fresh_project_totals(c));
    s.SetIterationTime(seconds_of(t0));
  }
}

#define TIMED(f, n) BENCHMARK(f)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(n)->Repetitions(5)->ReportAggregatesOnly(true)
TIMED(BM_Daily_WeekListEntries, 20);
TIMED(BM_Daily_AllTimeStatsAfterSamplerWrite, 20);
TIMED(BM_Daily_ProjectTotalsAfterSamplerWrite, 20);
TIMED(BM_Daily_AllTimeStatsAfterOtherEdit, 20);
TIMED(BM_Daily_ProjectTotalsAfterOtherEdit, 20);
TIMED(BM_Launch_WeekListEntries, 5);
TIMED(BM_Launch_FirstAllTimeStats, 5);
TIMED(BM_Launch_FirstProjectTotals, 5);
BENCHMARK(BM_Launch_EveryRowRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // A zone with daylight saving, so the local-time work is the real one.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("\nload average %s %s %s on %ld processors\n", format_fixed(load[0], 2).c_str(),
              format_fixed(load[1], 2).c_str(), format_fixed(load[2], 2).c_str(), sysconf(_SC_NPROCESSORS_ONLN));
  struct Goal {
    const char* what;
    const char* figure;
    const char* week;
  };
  const Goal goals[] = {
      {"200,000 entries, sampler writing: all_time_stats", "BM_Daily_AllTimeStatsAfterSamplerWrite",
       "BM_Daily_WeekListEntries"},
      {"200,000 entries, sampler writing: project_totals", "BM_Daily_ProjectTotalsAfterSamplerWrite",
       "BM_Daily_WeekListEntries"},
      {"200,000 entries, one entry edited elsewhere: all_time_stats", "BM_Daily_AllTimeStatsAfterOtherEdit",
       "BM_Daily_WeekListEntries"},
      {"200,000 entries, one entry edited elsewhere: project_totals", "BM_Daily_ProjectTotalsAfterOtherEdit",
       "BM_Daily_WeekListEntries"},
      {"1,000,000 entries, a new process: first all_time_stats", "BM_Launch_FirstAllTimeStats",
       "BM_Launch_WeekListEntries"},
      {"1,000,000 entries, a new process: first project_totals", "BM_Launch_FirstProjectTotals",
       "BM_Launch_WeekListEntries"},
  };
  bool all_ok = true;
  std::printf("against a week's list_entries on the same file, medians (goal: at most 3.00)\n");
  for (const Goal& g : goals) {
    auto f = rep.ns.find(g.figure), w = rep.ns.find(g.week);
    if (f == rep.ns.end() || w == rep.ns.end()) continue;
    double r = f->second / w->second;
    if (r > 3.0) all_ok = false;
    std::printf("  %-62s %9s us / %8s us = %sx %s\n", g.what, format_fixed(f->second / 1e3, 1).c_str(),
                format_fixed(w->second / 1e3, 1).c_str(), format_fixed(r, 2).c_str(), r <= 3.0 ? "ok" : "OVER");
  }
  if (auto e = rep.ns.find("BM_Launch_EveryRowRead"); e != rep.ns.end())
    std::printf("  (both figures from every row of 1,000,000 entries: %s ms)\n", format_fixed(e->second / 1e6, 1).c_str());
  benchmark::Shutdown();
  return all_ok ? 0 : 1;
}
