// Start-up and memory of the whole application, side by side with a bare
// WebKitGTK program of two related views showing the same built page:
//   - start-up: launch to the timer view drawn (sidebar, no "Loading…") on a
//     200,000-entry database, against launch to the bare page drawn;
//   - memory: private memory (USS: Private_Clean + Private_Dirty) of each
//     program and all its processes, the web processes included; it does not
//     move with what other programs share (total PSS is printed beside it).
//     A single reading lands in either of two modes tens of MiB apart, so
//     each program is read every second for a minute from its page drawn,
//     both at once and the same way, and judged on the median of those
//     readings (the median over a few launches of it);
//   - a soak with a running timer: USS growth and CPU use while it ticks, a
//     third each with main shown and focused, shown but not focused, and
//     closed to the tray; each third's growth is the median of its last
//     minute of readings less that of its first.
// Needs an X display (scripts/bench.sh runs it inside scripts/with-session.sh).
//   app_bench [soak seconds, default 600]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "util/ids.h"
#include "db/schema.h"
#include "db/sqlite.h"
#include "time/timestamp.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kEntries = 200'000;
constexpr int kRounds = 9;  // single launches vary by 10 % and more here
constexpr int kMemoryLaunches = 3;
constexpr int kSampleSeconds = 60;

fs::path temp_dir() {
  std::string t = (fs::temp_directory_path() / "bc-app-bench-XXXXXX").string();
  if (!mkdtemp(t.data())) std::abort();
  return t;
}

void seed(const fs::path& db_path) {
  fs::create_directories(db_path.parent_path());
  bc::sqlite::Conn c = bc::sqlite::Conn::open(db_path.string());
  bc::db::init(c);
  bc::sqlite::Tx tx(c);
  for (int p = 0; p < 5; ++p)
    bc::sqlite::Stmt(c, "INSERT INTO projects (id, name, color, archived, created_at) VALUES "
                        "(?1, ?2, '#6366f1', 0, '2016-01-01T00:00:00.000Z')")
        .bind(1, "project-" + std::to_string(p))
        .bind(2, "Project " + std::to_string(p))
        .run();
  bc::sqlite::Stmt ins(c,
                       "INSERT INTO time_entries (id, project_id, description, start, end, "
                       "billable, tags, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  // Ten years up to now, one entry every 26 minutes; the newest still runs.
  auto now = std::chrono::system_clock::now();
  for (int i = 0; i < kEntries; ++i) {
    auto s = now - std::chrono::minutes(26) * (kEntries - i);
    bool running = i == kEntries - 1;
    ins.reset();
    ins.bind(1, bc::new_uuid_v4())
        .bind(2, "project-" + std::to_string(i % 5))
        .bind(3, "Entry " + std::to_string(i))
        .bind(4, bc::format_ts(s))
        .bind(5, running ? std::optional<std::string>() : bc::format_ts(s + std::chrono::minutes(20)))
        .bind(6, i % 4 != 0)
        .bind(7, "")
        .bind(8, bc::format_ts(s))
        .run();
  }
  tx.commit();
}

struct Proc {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Proc launch(const std::vector<std::string>& argv, const fs::path& home) {
  int pipefd[2];
  if (pipe(pipefd) != 0) std::abort();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("XDG_DATA_HOME=", 0) == 0 || v.rfind("XDG_CACHE_HOME=", 0) == 0) continue;
    env_s.push_back(v);
  }
  env_s.push_back("XDG_DATA_HOME=" + (home / "data").string());
  env_s.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
  std::vector<char*> env, args;
  for (auto& v : env_s) env.push_back(v.data());
  env.push_back(nullptr);
  std::vector<std::string> a = argv;
  for (auto& v : a) args.push_back(v.data());
  args.push_back(nullptr);
  Proc p;
  if (posix_spawn(&p.pid, args[0], &fa, nullptr, args.data(), env.data()) != 0) std::abort();
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[1]);
  p.out = fdopen(pipefd[0], "r");
  return p;
}

bool wait_ready(Proc& p) {
  char line[256];
  while (fgets(line, sizeof line, p.out))
    if (std::string(line).rfind("READY", 0) == 0) return true;
  return false;
}

// The probe's "REST n" after a focus change: whether the page rests.
int read_rest(Proc& p) {
  char line[256];
  while (fgets(line, sizeof line, p.out))
    if (std::string(line).rfind("REST ", 0) == 0) return line[5] == '1';
  return -1;
}

void stop(Proc& p) {
  kill(p.pid, SIGTERM);
  int st = 0;
  waitpid(p.pid, &st, 0);
  if (p.out) fclose(p.out);
}

std::vector<pid_t> tree(pid_t root) {
  std::vector<pid_t> all{root};
  for (size_t i = 0; i < all.size(); ++i) {
    std::ifstream f("/proc/" + std::to_string(all[i]) + "/task/" + std::to_string(all[i]) + "/children");
    pid_t c;
    while (f >> c) all.push_back(c);
  }
  return all;
}

// The sum of the named smaps_rollup fields over the whole tree, in MiB.
double rollup_mib(pid_t root, std::initializer_list<const char*> fields) {
  double kb = 0;
  for (pid_t p : tree(root)) {
    std::ifstream f("/proc/" + std::to_string(p) + "/smaps_rollup");
    std::string k;
    double v;
    std::string unit;
    while (f >> k) {
      bool wanted = std::find_if(fields.begin(), fields.end(), [&](const char* n) { return k == n; }) != fields.end();
      if (wanted && f >> v) kb += v;
      std::getline(f, unit);
    }
  }
  return kb / 1024.0;
}

double pss_mib(pid_t root) { return rollup_mib(root, {"Pss:"}); }
double uss_mib(pid_t root) { return rollup_mib(root, {"Private_Clean:", "Private_Dirty:"}); }

// The machine's load averages, to read the figures against.
std::string load() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

// utime + stime of the whole tree, in seconds.
double cpu_seconds(pid_t root) {
  double ticks = 0;
  for (pid_t p : tree(root)) {
    std::ifstream f("/proc/" + std::to_string(p) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = s.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream in(s.substr(close + 2));
    std::string field;
    double ut = 0, st = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
      if (i == 14) ut = std::stod(field);
      if (i == 15) st = std::stod(field);
    }
    ticks += ut + st;
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One reading a second of each program, all read in the same instant.
struct Readings {
  std::vector<std::vector<double>> uss, pss;
};

Readings read_every_second(const std::vector<pid_t>& pids, int seconds) {
  Readings r;
  r.uss.resize(pids.size());
  r.pss.resize(pids.size());
  auto next = Clock::now();
  for (int s = 0; s < seconds; ++s) {
    for (size_t i = 0; i < pids.size(); ++i) {
      r.uss[i].push_back(uss_mib(pids[i]));
      r.pss[i].push_back(pss_mib(pids[i]));
    }
    next += std::chrono::seconds(1);
    std::this_thread::sleep_until(next);
  }
  return r;
}

std::vector<double> slice(const std::vector<double>& v, size_t from, size_t to) {
  return {v.begin() + static_cast<long>(std::min(from, v.size())), v.begin() + static_cast<long>(std::min(to, v.size()))};
}

}  // namespace

int main(int argc, char** argv) {
  int soak = argc > 1 ? std::atoi(argv[1]) : 600;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "app_bench needs an X display (run it through scripts/bench.sh)\n");
    return 2;
  }
  fs::path home = temp_dir();
  std::printf("seeding %d entries...\n", kEntries);
  seed(home / "data" / "com.brindlecove.app" / "brindlecove.db");
  fs::path bare_home = temp_dir();
  std::vector<std::string> app = {BC_APP_PROBE};
  std::vector<std::string> bare = {BC_BARE_WEBVIEW, BC_UI_DIST};

  std::printf("load average at the start: %s\n", load().c_str());
  std::vector<double> app_ms, bare_ms;
  for (int r = 0; r < kRounds; ++r) {
    for (int which = 0; which < 2; ++which) {
      auto t0 = Clock::now();
      Proc p = launch(which ? bare : app, which ? bare_home : home);
      if (!wait_ready(p)) {
        std::fprintf(stderr, "%s never drew its page\n", which ? "bare program" : "application");
        return 1;
      }
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      (which ? bare_ms : app_ms).push_back(ms);
      stop(p);
    }
  }
  double s_app = median(app_ms), s_bare = median(bare_ms);
  std::printf("start-up to the page drawn, median of %d: application %.0f ms, bare %.0f ms, ratio %.2f (goal <= 1.20)\n",
              kRounds, s_app, s_bare, s_app / s_bare);

  // Both programs side by side, each from its own page drawn.
  std::vector<double> app_uss, bare_uss, app_pss, bare_pss;
  for (int r = 0; r < kMemoryLaunches; ++r) {
    Proc a = launch(app, home);
    Proc b = launch(bare, bare_home);
    if (!wait_ready(a) || !wait_ready(b)) {
      std::fprintf(stderr, "a program never drew its page\n");
      return 1;
    }
    Readings m = read_every_second({a.pid, b.pid}, kSampleSeconds);
    stop(a);
    stop(b);
    app_uss.push_back(median(m.uss[0]));
    bare_uss.push_back(median(m.uss[1]));
    app_pss.push_back(median(m.pss[0]));
    bare_pss.push_back(median(m.pss[1]));
    auto [alo, ahi] = std::minmax_element(m.uss[0].begin(), m.uss[0].end());
    auto [blo, bhi] = std::minmax_element(m.uss[1].begin(), m.uss[1].end());
    std::printf("  launch %d: USS median of %d readings application %.1f MiB (%.1f..%.1f), bare %.1f MiB (%.1f..%.1f)\n",
                r + 1, kSampleSeconds, app_uss.back(), *alo, *ahi, bare_uss.back(), *blo, *bhi);
  }
  double m_app = median(app_uss), m_bare = median(bare_uss);
  std::printf("USS over a minute from the page drawn, median of %d launches: application %.1f MiB, bare %.1f MiB, "
              "ratio %.2f (goal <= 1.15)\n",
              kMemoryLaunches, m_app, m_bare, m_app / m_bare);
  std::printf("  total PSS the same way: application %.1f MiB, bare %.1f MiB, ratio %.2f\n", median(app_pss),
              median(bare_pss), median(app_pss) / median(bare_pss));

  // Soak: the running timer ticks every second, first with main shown, then
  // with main closed to the tray (where it spends most of a working day).
  Proc p = launch(app, home);
  if (!wait_ready(p)) return 1;
  int third = std::max(2, soak / 3);
  // A third's first and last minute, or its halves when it is shorter.
  int window = std::min(kSampleSeconds, third / 2);
  struct Third {
    const char* name;
    double cpu, first, last;
    int rest;
  };
  auto soak_third = [&](const char* name, int seconds, int rest) {
    double c0 = cpu_seconds(p.pid);
    auto t0 = Clock::now();
    Readings m = read_every_second({p.pid}, seconds);
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const auto& u = m.uss[0];
    return Third{name, (cpu_seconds(p.pid) - c0) / wall * 100.0, median(slice(u, 0, window)),
                 median(slice(u, u.size() - std::min<size_t>(u.size(), window), u.size())), rest};
  };
  kill(p.pid, SIGWINCH);
  int rest_focused = read_rest(p);
  Third focused = soak_third("main shown and focused", third, rest_focused);
  kill(p.pid, SIGWINCH);
  int rest_unfocused = read_rest(p);
  Third unfocused = soak_third("main shown, not focused", third, rest_unfocused);
  kill(p.pid, SIGUSR2);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Third closed = soak_third("main closed to the tray", std::max(2, soak - 2 * third), -1);
  stop(p);
  // Two settled medians differ a little; growth beyond 2 % within a third
  // is memory kept per tick.
  bool grew = false;
  std::printf("soak of %d s with a running timer, USS median of the first and last %d s of each third:\n", soak, window);
  for (const Third& t : {focused, unfocused, closed}) {
    double growth = t.last - t.first;
    bool ok = growth <= t.first * 0.02;
    grew = grew || !ok;
    std::printf("  %s: %.1f -> %.1f MiB (%+.1f, goal <= %+.1f)%s\n", t.name, t.first, t.last, growth, t.first * 0.02,
                ok ? "" : " MISSED");
  }
  std::printf("  CPU with main shown and focused: %.2f %% of one core (goal <= 4 %%; page resting: %d)\n",
              focused.cpu, focused.rest);
  std::printf("  CPU with main shown, not focused: %.2f %% of one core (goal <= 1 %%; page resting: %d)\n",
              unfocused.cpu, unfocused.rest);
  std::printf("  CPU with main closed to the tray: %.2f %% of one core (goal <= 0.5 %%)\n", closed.cpu);
  bool ok = s_app / s_bare <= 1.20 && m_app / m_bare <= 1.15 && closed.cpu <= 0.5 && unfocused.cpu <= 1.0 &&
            focused.cpu <= 4.0 && !grew;
  std::printf("load average at the end: %s\n", load().c_str());
  fs::remove_all(home);
  fs::remove_all(bare_home);
  std::printf(ok ? "all goals met\n" : "GOAL MISSED\n");
  return ok ? 0 : 1;
}
