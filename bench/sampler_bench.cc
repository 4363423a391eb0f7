// The activity sampler's tick on a large database: CPU per tick (front
// application read, idle read, one segment write) and resident memory
// across many ticks. Run under a display (scripts/with-session.sh) to include
// the X11 reads; without one they fail fast and the label says so.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "activity/sampler_core.h"
#include "activity/segment_writer.h"
#include "bench_support.h"
#include "db/schema.h"
#include "platform/x11_front_app.h"
#include "platform/x11_idle.h"
#include "time/timestamp.h"

namespace {

using namespace bc;

constexpr int kSegments = 500'000;

class StepClock final : public Clock {
 public:
  TimePoint now() const override { return t_; }
  void advance() { t_ += std::chrono::seconds(5); }
  TimePoint t_ = parse_rfc3339("2026-01-01T00:00:00Z");
};

// Reads the desktop as the sampler does, then answers a fixed name so every
// tick writes, also where no window is active.
class ReadingFrontApp final : public activity::FrontApp {
 public:
  std::string name() override {
    benchmark::DoNotOptimize(real.name());
    return switching && (++n & 1) ? "Editor" : "Terminal";
  }
  platform::X11FrontApp real;
  bool switching = false;
  unsigned n = 0;
};

class ReadingIdle final : public IdleSource {
 public:
  double idle_seconds() override {
    benchmark::DoNotOptimize(real.idle_seconds());
    return 1.0;
  }
  platform::X11Idle real;
};

class NoChild final : public activity::ChildRunner {
 public:
  std::optional<std::string> run(const std::vector<std::string>&, std::chrono::milliseconds) override {
    return std::nullopt;
  }
};

// One database of kSegments rows for the whole run, removed at exit.
struct BigDb {
  BigDb() {
    dir = bench::make_temp_dir("bc-sampler-bench").string();
    path = dir + "/brindlecove.db";
    sqlite::Conn c = sqlite::Conn::open(path);
    db::init(c);
    sqlite::Tx tx(c);
    sqlite::Stmt s(c,
                   "INSERT INTO activity_segments (id, app, detail, start, end, created_at) "
                   "VALUES (?1, ?2, NULL, ?3, ?3, ?3)");
    RandomIds ids;
    TimePoint t = parse_rfc3339("2024-01-01T00:00:00Z");
    for (int i = 0; i < kSegments; ++i) {
      std::string ts = format_ts(t + std::chrono::seconds(30) * i);
      s.reset();
      s.bind(1, ids.new_id()).bind(2, i % 3 ? "Terminal" : "Editor").bind(3, ts);
      s.run();
    }
    tx.commit();
  }
  ~BigDb() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir, path;
};

const std::string& big_db() {
  static const BigDb db;
  return db.path;
}

long rss_kb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Rig {
  explicit Rig(bool switching) : conn(activity::open_sampler_db(big_db())), writer(conn, ids),
        core({front, idle, child, clock, on, off}, writer) {
    front.switching = switching;
  }
  void tick() {
    clock.advance();
    core.tick();
  }
  sqlite::Conn conn;
  RandomIds ids;
  ReadingFrontApp front;
  ReadingIdle idle;
  NoChild child;
  StepClock clock;
  std::atomic<bool> on{true}, off{false};
  activity::SegmentWriter writer;
  activity::SamplerCore core;
};

void label(benchmark::State& state) {
  state.SetLabel(getenv("DISPLAY") ? "with X11 reads" : "no display: X11 reads fail fast");
}

// Same application in front: one UPDATE per tick.
void BM_TickSameApp(benchmark::State& state) {
  Rig rig(false);
  rig.tick();
  for (auto _ : state) rig.tick();
  label(state);
}
BENCHMARK(BM_TickSameApp)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A new application every tick: UPDATE then INSERT.
void BM_TickSwitchingApp(benchmark::State& state) {
  Rig rig(true);
  for (auto _ : state) rig.tick();
  label(state);
}
BENCHMARK(BM_TickSwitchingApp)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Resident memory across 100,000 ticks, a tenth of them opening new
// segments, after a warm-up that fills SQLite's page cache (2 MB by
// default). Sampled at the start, half-way and the end: a leak shows as
// growth in the second half as well.
void BM_MemoryOver100kTicks(benchmark::State& state) {
  for (auto _ : state) {
    Rig rig(false);
    for (int i = 0; i < 10'000; ++i) rig.tick();
    long start = rss_kb(), half = 0;
    for (int i = 0; i < 100'000; ++i) {
      rig.front.switching = i % 10 == 0;
      rig.tick();
      if (i == 49'999) half = rss_kb();
    }
    long end = rss_kb();
    state.counters["rss_start_kB"] = double(start);
    state.counters["rss_half_kB"] = double(half);
    state.counters["rss_end_kB"] = double(end);
  }
  label(state);
}
BENCHMARK(BM_MemoryOver100kTicks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
