// Start-up as the user pays it: bc_invoke answering one trivial call as a
// whole process (open, schema set-up, seed check, the call, exit), on an
// empty database and on one with 200,000 entries over ten years. The
// database work of a start must not grow with the history: goal at most
// 1.2x the empty one. A start followed by get_running_entry is shown too.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "db/schema.h"
#include "time/timestamp.h"
#include "util/decimal.h"

extern char** environ;

namespace {

using namespace bc;
namespace fs = std::filesystem;

constexpr int kEntries = 200'000;

struct Homes {
  fs::path root;
  Homes() {
    root = bench::make_temp_dir("bc-startup-bench");
    make("empty", 0);
    make("full", kEntries);
  }
  ~Homes() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  static void fill(sqlite::Conn& c, int n) {
    sqlite::Tx tx(c);
    sqlite::Stmt ins(c,
                     "INSERT INTO time_entries (id, project_id, description, start, end, created_at) "
                     "VALUES (?1, NULL, 'work', ?2, ?3, ?2)");
    const int64_t t0 = unix_seconds(parse_rfc3339("2015-01-01T00:00:00Z"));
    RandomIds ids;
    for (int i = 0; i < n; ++i) {
      int64_t s = t0 + int64_t(i) * 25 * 60;
      ins.reset();
      ins.bind(1, ids.new_id())
          .bind(2, format_ts(Instant{s, 0}))
          .bind(3, format_ts(Instant{s + 20 * 60, 0}))
          .run();
    }
    tx.commit();
  }

  void make(const std::string& name, int entries) {
    fs::path data = root / name / "data" / "com.brindlecove.app";
    fs::create_directories(data);
    sqlite::Conn c = sqlite::Conn::open((data / "brindlecove.db").string());
    db::init(c);
    db::seed_if_empty(c);
    fill(c, entries);
    c.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
};

const Homes& homes() {
  static const Homes h;
  return h;
}

// One whole bc_invoke process: the call on its standard input, the answer
// read to the end. False when it did not answer "ok".
// CPU seconds of the finished bc_invoke processes, so that a machine busy
// with other work does not blur the comparison (real time also counts waits).
double child_cpu_seconds = 0;
std::map<std::string, double> process_cpu_ms;  // by benchmark name, last run

bool invoke(const fs::path& home, const std::string& line) {
  std::string data = "XDG_DATA_HOME=" + (home / "data").string();
  std::string cache = "XDG_CACHE_HOME=" + (home / "cache").string();
  std::string h = "HOME=" + home.string();
  std::vector<char*> env = {data.data(), cache.data(), h.data(), nullptr};
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  char path[] = BC_INVOKE;
  char* argv[] = {path, nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path, &fa, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return false;
  }
  std::string msg = line + "\n";
  bool wrote = write(in[1], msg.data(), msg.size()) == static_cast<ssize_t>(msg.size());
  close(in[1]);
  std::string answer;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  child_cpu_seconds += static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  return wrote && WIFEXITED(status) && WEXITSTATUS(status) == 0 && answer.rfind("{\"ok\":", 0) == 0;
}

void run(benchmark::State& st, const char* key, const char* which, const char* line) {
  fs::path home = homes().root / which;
  if (!invoke(home, line)) st.SkipWithError("bc_invoke did not answer");
  child_cpu_seconds = 0;
  for (auto _ : st)
    if (!invoke(home, line)) st.SkipWithError("bc_invoke did not answer");
  double ms = child_cpu_seconds * 1e3 / static_cast<double>(st.iterations());
  st.counters["process_cpu_ms"] = ms;
  process_cpu_ms[key] = ms;
}

constexpr const char* kTrivial = R"({"cmd":"get_auto_tracking"})";
constexpr const char* kRunning = R"({"cmd":"get_running_entry"})";

void BM_StartEmpty(benchmark::State& st) { run(st, "BM_StartEmpty", "empty", kTrivial); }
void BM_StartFull(benchmark::State& st) { run(st, "BM_StartFull", "full", kTrivial); }
void BM_StartRunningEmpty(benchmark::State& st) { run(st, "BM_StartRunningEmpty", "empty", kRunning); }
void BM_StartRunningFull(benchmark::State& st) { run(st, "BM_StartRunningFull", "full", kRunning); }

BENCHMARK(BM_StartEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartRunningEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartRunningFull)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  homes();
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  struct Pair {
    const char* what;
    const char* full;
    const char* empty;
    double goal;
  } pairs[] = {
      {"one trivial call", "BM_StartFull", "BM_StartEmpty", 1.2},
      {"get_running_entry", "BM_StartRunningFull", "BM_StartRunningEmpty", 1.2},
  };
  bool all_ok = true;
  std::printf("\nCPU time of the whole process on 200,000 entries against an empty database\n");
  for (const Pair& p : pairs) {
    double f = 0, e = 0;
    for (const auto& [name, ms] : process_cpu_ms) {
      if (name == p.full) f = ms;
      if (name == p.empty) e = ms;
    }
    if (f <= 0 || e <= 0) continue;
    std::printf("  %-18s %s ms / %s ms = %sx\n", p.what, format_fixed(f, 2).c_str(),
                format_fixed(e, 2).c_str(), format_fixed(f / e, 2).c_str());
  }
  std::printf("\nwhole process on 200,000 entries against an empty database (goal: at most 1.20)\n");
  for (const Pair& p : pairs) {
    auto f = rep.ns.find(p.full), e = rep.ns.find(p.empty);
    if (f == rep.ns.end() || e == rep.ns.end()) continue;
    double r = f->second / e->second;
    if (r > p.goal) all_ok = false;
    std::printf("  %-18s %s ms / %s ms = %sx %s\n", p.what, format_fixed(f->second / 1e6, 2).c_str(),
                format_fixed(e->second / 1e6, 2).c_str(), format_fixed(r, 2).c_str(),
                r <= p.goal ? "ok" : "OVER");
  }
  benchmark::Shutdown();
  return all_ok ? 0 : 1;
}
