// Set-up the benchmark programs share: a scratch directory, number text, an
// AppState over an open database and a reporter that keeps the times.
#pragma once
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "util/clock.h"
#include "util/events.h"
#include "util/ids.h"
#include "db/db_handle.h"
#include "db/sqlite.h"
#include "util/decimal.h"

namespace bc::bench {

// A new empty directory <temp>/<prefix>-XXXXXX; the run stops when none can
// be made, as every figure after it would be meaningless.
inline std::filesystem::path make_temp_dir(const std::string& prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) std::abort();
  return templ;
}

// Decimal digits, whatever the locale.
inline std::string num(int64_t n) {
  char buf[24];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

// The application's state as the commands see it: system clock, random ids,
// no listeners. Not copyable, since app points at the other members.
struct BenchApp {
  SystemClock clock;
  RandomIds ids;
  NullEvents events;
  AppState app;

  BenchApp() {
    app.clock = &clock;
    app.ids = &ids;
    app.events = &events;
  }
  BenchApp(const BenchApp&) = delete;
  BenchApp& operator=(const BenchApp&) = delete;

  // Hands the connection to app.db.
  void attach(sqlite::Conn c) { app.db = std::make_shared<Db>(std::move(c)); }
};

// The thread's CPU time, in nanoseconds.
inline double thread_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

inline double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// A command and the bare read it is judged against, timed in the same
// iterations and in turns, so that both meet the same machine: timed apart,
// a bare read of a tenth of a millisecond moved by half from one run to the
// next. Judge on the medians of the thread's CPU time.
struct InTurns {
  std::vector<double> work_ns, bare_ns;
  double work() const { return median_of(work_ns); }
  double bare() const { return median_of(bare_ns); }
};

// Runs the benchmark's loop, keeping only this run's samples in `out`.
template <class Work, class Bare>
void time_in_turns(benchmark::State& s, InTurns& out, Work work, Bare bare) {
  out = {};
  auto timed = [](auto& f, std::vector<double>& into) {
    double t0 = thread_cpu_ns();
    f();
    into.push_back(thread_cpu_ns() - t0);
  };
  bool work_first = true;
  for (auto _ : s) {
    if (work_first) timed(work, out.work_ns), timed(bare, out.bare_ns);
    else timed(bare, out.bare_ns), timed(work, out.work_ns);
    work_first = !work_first;
  }
  s.counters["work_us"] = out.work() / 1e3;
  s.counters["bare_us"] = out.bare() / 1e3;
}

// Prints "label  work / bare = ratio ok|OVER" for `t` (in microseconds, or
// milliseconds with `in_ms`) and says whether the ratio is within `goal`. A
// pair that never ran (filtered out) prints nothing and misses nothing.
inline bool judge_in_turns(const std::string& label, const InTurns& t, double goal, bool in_ms = false) {
  double unit = in_ms ? 1e6 : 1e3;
  double work = t.work() / unit, bare = t.bare() / unit;
  if (bare <= 0) return true;
  double r = work / bare;
  std::printf("  %-20s %8s %s / %8s %s = %sx %s\n", label.c_str(), format_fixed(work, in_ms ? 2 : 1).c_str(),
              in_ms ? "ms" : "us", format_fixed(bare, in_ms ? 2 : 1).c_str(), in_ms ? "ms" : "us",
              format_fixed(r, 2).c_str(), r <= goal ? "ok" : "OVER");
  return r <= goal;
}

// The console table, plus each benchmark's real time per iteration in
// nanoseconds (the median when repeated), for the ratios printed after it.
// Benchmarks with arguments are keyed "name/args".
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  // The same in CPU time: on a machine shared with other work, real time
  // also counts the waits for a processor.
  std::map<std::string, double> cpu_ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && r.run_type != Run::RT_Iteration) continue;
      if (!median && medians_.count(name)) continue;
      if (median) medians_.insert(name);
      double unit = r.time_unit == benchmark::kMillisecond   ? 1e6
                    : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                             : 1.0;
      ns[name] = r.GetAdjustedRealTime() * unit;
      cpu_ns[name] = r.GetAdjustedCPUTime() * unit;
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> medians_;
};

}  // namespace bc::bench
