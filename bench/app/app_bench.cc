// Start-up and memory of the whole application, side by side with a bare
// WebKitGTK program of two related views showing the same built page:
//   - start-up: launch to the timer view drawn (sidebar, no "Loading…") on a
//     200,000- and a 1,000,000-entry database, against launch to the bare
//     page drawn;
//   - memory: private memory (USS: Private_Clean + Private_Dirty) of each
//     program and all its processes, the web processes included; it does not
//     move with what other programs share (total PSS is printed beside it).
//     A single reading lands in either of two modes tens of MiB apart, so
//     each program is read every second for a minute from its page drawn,
//     both at once and the same way, and judged on the median of those
//     readings (the median over a few launches of it);
//   - a soak of the program itself (not the probe) with a running timer: USS
//     growth and CPU use while it ticks, a third each with main shown and
//     focused, shown while this benchmark's own window (another X client)
//     has the focus, and closed to the tray; each third's growth is the
//     median of its last minute of readings less that of its first. After
//     it, the bare program ticking one clock the same way (shown, not
//     focused), the least such a window costs.
// Needs an X display (scripts/bench.sh runs it inside scripts/with-session.sh).
//   app_bench [soak seconds, default 600]
// BC_APP_SOAK_ONLY=1 runs the soak alone; BC_APP_SOAK_BINARY names another
// build of the program to soak (an older one, to compare at equal load).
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
#include "x_desk.h"
#include "db/schema.h"
#include "db/sqlite.h"
#include "time/timestamp.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kEntries = 200'000;
constexpr int kLongEntries = 1'000'000;
constexpr int kRounds = 9;  // single launches vary by 10 % and more here
constexpr int kLongRounds = 5;
constexpr int kMemoryLaunches = 3;
constexpr int kSampleSeconds = 60;

fs::path temp_dir() {
  std::string t = (fs::temp_directory_path() / "bc-app-bench-XXXXXX").string();
  if (!mkdtemp(t.data())) std::abort();
  return t;
}

// Up to now, one entry every `spacing`; the newest still runs.
void seed(const fs::path& db_path, int entries, std::chrono::minutes spacing) {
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
  auto now = std::chrono::system_clock::now();
  for (int i = 0; i < entries; ++i) {
    auto s = now - spacing * (entries - i);
    bool running = i == entries - 1;
    ins.reset();
    ins.bind(1, bc::new_uuid_v4())
        .bind(2, "project-" + std::to_string(i % 5))
        .bind(3, "Entry " + std::to_string(i))
        .bind(4, bc::format_ts(s))
        .bind(5, running ? std::optional<std::string>() : bc::format_ts(s + spacing * 3 / 4))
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

// utime + stime of one process, in seconds.
double cpu_seconds_of(pid_t p) {
  std::ifstream f("/proc/" + std::to_string(p) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream in(s.substr(close + 2));
  std::string field;
  double ut = 0, st = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) ut = std::stod(field);
    if (i == 15) st = std::stod(field);
  }
  return (ut + st) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU time of the program's own process and of its helpers (the web
// and network processes), apart.
struct Cpu {
  double shell = 0, helpers = 0;
};

Cpu cpu_seconds(pid_t root) {
  Cpu c;
  for (pid_t p : tree(root)) (p == root ? c.shell : c.helpers) += cpu_seconds_of(p);
  return c;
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

// Launch to the page drawn, each program in turn; the medians.
struct Startup {
  double app = 0, bare = 0, first = 0;
};

bool time_startup(const std::vector<std::string>& app, const fs::path& home, const std::vector<std::string>& bare,
                  const fs::path& bare_home, int rounds, Startup& out) {
  std::vector<double> app_ms, bare_ms;
  for (int r = 0; r < rounds; ++r) {
    for (int which = 0; which < 2; ++which) {
      auto t0 = Clock::now();
      Proc p = launch(which ? bare : app, which ? bare_home : home);
      if (!wait_ready(p)) {
        std::fprintf(stderr, "%s never drew its page\n", which ? "bare program" : "application");
        return false;
      }
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      (which ? bare_ms : app_ms).push_back(ms);
      stop(p);
    }
  }
  out = {median(app_ms), median(bare_ms), app_ms.front()};
  return true;
}

// Start-up on both histories and memory, against the bare program; clears
// `ok` when a goal is missed, false when a program never drew its page.
bool measure_startup_and_memory(const fs::path& home, const fs::path& bare_home, bool& ok) {
  std::vector<std::string> app = {BC_APP_PROBE};
  std::vector<std::string> bare = {BC_BARE_WEBVIEW, BC_UI_DIST};
  Startup s;
  if (!time_startup(app, home, bare, bare_home, kRounds, s)) return false;
  std::printf("start-up to the page drawn, median of %d: application %.0f ms, bare %.0f ms, ratio %.2f (goal <= 1.20)\n",
              kRounds, s.app, s.bare, s.app / s.bare);

  // A long history: ten years of an entry every five minutes.
  Startup l;
  {
    fs::path long_home = temp_dir();
    std::printf("seeding %d entries...\n", kLongEntries);
    seed(long_home / "data" / "com.brindlecove.app" / "brindlecove.db", kLongEntries, std::chrono::minutes(5));
    bool ran = time_startup(app, long_home, bare, bare_home, kLongRounds, l);
    fs::remove_all(long_home);
    if (!ran) return false;
  }
  std::printf("start-up on %d entries, median of %d: application %.0f ms (the first launch on the new file %.0f ms), "
              "bare %.0f ms, ratio %.2f (goal <= 1.20)\n",
              kLongEntries, kLongRounds, l.app, l.first, l.bare, l.app / l.bare);

  // Both programs side by side, each from its own page drawn. Neither has
  // the focus: without a window manager it follows the pointer into one of
  // them, and the engine drops a window's buffer of the page 10 s after it
  // drew it unless that window has the focus.
  bc::bench::XDesk desk;
  std::vector<double> app_uss, bare_uss, app_pss, bare_pss;
  for (int r = 0; r < kMemoryLaunches; ++r) {
    Proc a = launch(app, home);
    Proc b = launch(bare, bare_home);
    if (!wait_ready(a) || !wait_ready(b)) {
      std::fprintf(stderr, "a program never drew its page\n");
      return false;
    }
    desk.focus_own();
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
  ok = ok && s.app / s.bare <= 1.20 && l.app / l.bare <= 1.20 && m_app / m_bare <= 1.15;
  return true;
}

// The soak of `program`; clears `ok` when a goal is missed, false when the
// program never showed its window.
bool soak_program(const std::string& program, const fs::path& home, const fs::path& bare_home, int soak, bool& ok) {

  // Soak: the program itself with its timer running, first with main shown
  // and focused, then shown while another client's window has the focus,
  // then closed to the tray (where it spends most of a working day).
  bc::bench::XDesk desk;
  std::printf("soaking %s\n", program.c_str());
  Proc p = launch({program}, home);
  unsigned long main_window = desk.find_shown(p.pid, "Brindlecove", 30'000);
  if (!main_window) {
    std::fprintf(stderr, "the program never showed its main window\n");
    stop(p);
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(5));  // its first load, as the probe's "drawn"
  int third = std::max(2, soak / 3);
  // A third's first and last minute, or its halves when it is shorter.
  int window = std::min(kSampleSeconds, third / 2);
  struct Third {
    const char* name;
    double goal;
    Cpu cpu;  // in % of one core
    double first, last;
    std::string load;  // at the third's end
  };
  auto percent = [](Cpu a, Cpu b, double wall) {
    return Cpu{(b.shell - a.shell) / wall * 100.0, (b.helpers - a.helpers) / wall * 100.0};
  };
  auto soak_third = [&](const char* name, double goal, int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the change settles
    Cpu c0 = cpu_seconds(p.pid);
    auto t0 = Clock::now();
    Readings m = read_every_second({p.pid}, seconds);
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    Cpu c1 = cpu_seconds(p.pid);
    const auto& u = m.uss[0];
    return Third{name,
                 goal,
                 percent(c0, c1, wall),
                 median(slice(u, 0, window)),
                 median(slice(u, u.size() - std::min<size_t>(u.size(), window), u.size())),
                 load()};
  };
  desk.focus(main_window);
  Third focused = soak_third("main shown and focused", 4.0, third);
  desk.focus_own();
  Third unfocused = soak_third("main shown, another client's window focused", 1.0, third);
  desk.close(main_window);
  Third closed = soak_third("main closed to the tray", 0.5, std::max(2, soak - 2 * third));
  bool hid = !desk.shown(main_window);
  stop(p);
  // The floor of the unfocused third, once the program is gone (a window
  // over the program's changed what the program did): a bare WebKitGTK
  // window of the same size ticking one clock, shown and not focused.
  Proc clock = launch({BC_BARE_WEBVIEW, BC_UI_DIST, "--clock"}, bare_home);
  bool clock_ready = wait_ready(clock);
  Cpu floor;
  if (clock_ready) {
    desk.focus_own();
    std::this_thread::sleep_for(std::chrono::seconds(10));  // past its first paints, as the program's third
    Cpu c0 = cpu_seconds(clock.pid);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(window));
    floor = percent(c0, cpu_seconds(clock.pid), std::chrono::duration<double>(Clock::now() - t0).count());
  }
  stop(clock);
  // Two settled medians differ a little; growth beyond 2 % within a third
  // is memory kept per tick.
  bool soak_ok = hid;
  std::printf("soak of %d s with a running timer, USS median of the first and last %d s of each third:\n", soak, window);
  for (const Third& t : {focused, unfocused, closed}) {
    double growth = t.last - t.first;
    bool grew_ok = growth <= t.first * 0.02;
    soak_ok = soak_ok && grew_ok;
    std::printf("  USS, %s: %.1f -> %.1f MiB (%+.1f, goal <= %+.1f)%s\n", t.name, t.first, t.last, growth,
                t.first * 0.02, grew_ok ? "" : " MISSED");
  }
  std::printf("CPU at rest with a running timer, %% of one core over each third (%d s):\n", third);
  for (const Third& t : {focused, unfocused, closed}) {
    double all = t.cpu.shell + t.cpu.helpers;
    bool cpu_ok = all <= t.goal;
    soak_ok = soak_ok && cpu_ok;
    std::printf("  CPU, %s: %.2f %% (goal <= %g %%)%s\n    = the shell process %.2f + its web and network processes "
                "%.2f; load average at its end %s\n",
                t.name, all, t.goal, cpu_ok ? "" : " MISSED", t.cpu.shell, t.cpu.helpers, t.load.c_str());
    if (t.name == unfocused.name)  // the list holds copies
      std::printf("    the floor: a bare WebKitGTK window ticking one clock, alone and not focused, %d s: %.2f %% "
                  "(%.2f + %.2f)%s\n",
                  window, floor.shell + floor.helpers, floor.shell, floor.helpers,
                  clock_ready ? "" : " (it never drew its clock)");
  }
  if (!hid) std::printf("  main did not close at WM_DELETE_WINDOW: MISSED\n");
  ok = ok && soak_ok;
  return true;
}

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, also into a file
  int soak = argc > 1 ? std::atoi(argv[1]) : 600;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "app_bench needs an X display (run it through scripts/bench.sh)\n");
    return 2;
  }
  fs::path home = temp_dir();
  std::printf("seeding %d entries...\n", kEntries);
  seed(home / "data" / "com.brindlecove.app" / "brindlecove.db", kEntries, std::chrono::minutes(26));
  fs::path bare_home = temp_dir();

  std::printf("load average at the start: %s\n", load().c_str());
  const char* only = std::getenv("BC_APP_SOAK_ONLY");
  bool soak_only = only && *only && std::string(only) != "0";
  bool ok = true;
  if (!soak_only && !measure_startup_and_memory(home, bare_home, ok)) return 1;
  const char* other = std::getenv("BC_APP_SOAK_BINARY");
  std::string program = other && *other ? other : BC_APP_BINARY;
  if (!soak_program(program, home, bare_home, soak, ok)) return 1;
  std::printf("load average at the end: %s\n", load().c_str());
  fs::remove_all(home);
  fs::remove_all(bare_home);
  std::printf(ok ? "all goals met\n" : "GOAL MISSED\n");
  return ok ? 0 : 1;
}
