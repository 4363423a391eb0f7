// Start-up and memory of the whole application, side by side with a bare
// WebKitGTK program of two related views showing the same built page:
//   - start-up: launch to the timer view drawn (sidebar, no "Loading…") on a
//     200,000-entry database, against launch to the bare page drawn;
//   - memory: private memory (USS: Private_Clean + Private_Dirty) of each
//     program and all its processes once settled, the web processes
//     included; it does not move with what other programs share (total PSS
//     is printed beside it);
//   - a soak with a running timer: USS growth and CPU use while it ticks, a
//     third each with main shown and focused, shown but not focused, and
//     closed to the tray.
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

#include "app/ids.h"
#include "db/schema.h"
#include "db/sqlite.h"
#include "time/timestamp.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kEntries = 200'000;
constexpr int kRounds = 9;  // single launches vary by 10 % and more here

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
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
  std::vector<double> app_ms, bare_ms, app_pss, bare_pss, app_uss, bare_uss;
  for (int r = 0; r < kRounds; ++r) {
    for (int which = 0; which < 2; ++which) {
      auto t0 = Clock::now();
      Proc p = launch(which ? bare : app, which ? bare_home : home);
      if (!wait_ready(p)) {
        std::fprintf(stderr, "%s never drew its page\n", which ? "bare program" : "application");
        return 1;
      }
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      std::this_thread::sleep_for(std::chrono::seconds(3));
      (which ? bare_ms : app_ms).push_back(ms);
      (which ? bare_pss : app_pss).push_back(pss_mib(p.pid));
      (which ? bare_uss : app_uss).push_back(uss_mib(p.pid));
      stop(p);
    }
  }
  double s_app = median(app_ms), s_bare = median(bare_ms);
  double m_app = median(app_uss), m_bare = median(bare_uss);
  std::printf("start-up to the page drawn, median of %d: application %.0f ms, bare %.0f ms, ratio %.2f (goal <= 1.20)\n",
              kRounds, s_app, s_bare, s_app / s_bare);
  std::printf("USS settled, median of %d: application %.1f MiB, bare %.1f MiB, ratio %.2f (goal <= 1.15)\n",
              kRounds, m_app, m_bare, m_app / m_bare);
  std::printf("  total PSS settled: application %.1f MiB, bare %.1f MiB, ratio %.2f\n", median(app_pss),
              median(bare_pss), median(app_pss) / median(bare_pss));

  // Soak: the running timer ticks every second, first with main shown, then
  // with main closed to the tray (where it spends most of a working day).
  Proc p = launch(app, home);
  if (!wait_ready(p)) return 1;
  std::this_thread::sleep_for(std::chrono::seconds(5));
  double pss0 = pss_mib(p.pid), uss0 = uss_mib(p.pid);
  auto cpu_over = [&](int seconds) {
    double c0 = cpu_seconds(p.pid);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return (cpu_seconds(p.pid) - c0) / wall * 100.0;
  };
  int third = std::max(1, soak / 3);
  kill(p.pid, SIGWINCH);
  int rest_focused = read_rest(p);
  double cpu_focused = cpu_over(third);
  kill(p.pid, SIGWINCH);
  int rest_unfocused = read_rest(p);
  double cpu_unfocused = cpu_over(third);
  kill(p.pid, SIGUSR2);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  double cpu_closed = cpu_over(std::max(1, soak - 2 * third));
  double pss1 = pss_mib(p.pid), uss1 = uss_mib(p.pid);
  stop(p);
  double growth = uss1 - uss0;
  // Two readings of a settled page differ a little; growth beyond 2 %
  // over the soak is memory kept per tick.
  std::printf("soak of %d s with a running timer: USS %.1f -> %.1f MiB (%+.1f, goal <= %+.1f), PSS %.1f -> %.1f MiB\n",
              soak, uss0, uss1, growth, uss0 * 0.02, pss0, pss1);
  std::printf("  CPU with main shown and focused: %.2f %% of one core (goal <= 6 %%; page resting: %d)\n",
              cpu_focused, rest_focused);
  std::printf("  CPU with main shown, not focused: %.2f %% of one core (goal <= 2 %%; page resting: %d)\n",
              cpu_unfocused, rest_unfocused);
  std::printf("  CPU with main closed to the tray: %.2f %% of one core (goal <= 1 %%)\n", cpu_closed);
  bool ok = s_app / s_bare <= 1.20 && m_app / m_bare <= 1.15 && cpu_closed <= 1.0 && cpu_unfocused <= 2.0 &&
            cpu_focused <= 6.0 && growth <= uss0 * 0.02;
  std::printf("load average at the end: %s\n", load().c_str());
  fs::remove_all(home);
  fs::remove_all(bare_home);
  std::printf(ok ? "all goals met\n" : "GOAL MISSED\n");
  return ok ? 0 : 1;
}
