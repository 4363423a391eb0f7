// Backup export and restore on a large database (200,000 entries, 500,000
// activity segments), beside the floor each of them cannot go below: one key
// derivation plus a bare SQLite read of the same rows plus a durable write
// of the file's bytes (temporary file, fsync, rename, directory fsync) for
// the export, one key derivation plus a bare insert of the rows for the
// restore. Goals: the export within 1.5x its floor, the restore within 3x,
// peak memory within 4x the plaintext; times are medians of the runs, shown
// with the machine's load. Exits non-zero when one is missed.
//
// Memory is counted by replacing malloc for the whole process (every heap
// block: records, texts, containers, SQLite's cache, Argon2's 19 MiB). The
// peak above the level before the call is what the command itself needs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <algorithm>
#include <cerrno>
#include <vector>
#include <string>

#include "app/app_state.h"
#include "util/ids.h"
#include "backup/backup_commands.h"
#include "backup/container.h"
#include "backup/gather.h"
#include "backup/restore.h"
#include "bench_support.h"
#include "stats/stats.h"
#include "db/schema.h"
#include "util/file_io.h"

namespace {

// ---- counting allocator: every heap block of the process -------------------
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void count(int64_t delta) {
  int64_t now = g_live.fetch_add(delta) + delta;
  int64_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// glibc's own entry points, so that malloc can be replaced for the whole
// process (SQLite, OpenSSL, Argon2 and RapidJSON included).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
  void* p = __libc_malloc(n);
  if (p) count(static_cast<int64_t>(malloc_usable_size(p)));
  return p;
}
void* calloc(size_t a, size_t b) {
  void* p = __libc_calloc(a, b);
  if (p) count(static_cast<int64_t>(malloc_usable_size(p)));
  return p;
}
void* realloc(void* old, size_t n) {
  int64_t before = old ? static_cast<int64_t>(malloc_usable_size(old)) : 0;
  void* p = __libc_realloc(old, n);
  if (p) count(static_cast<int64_t>(malloc_usable_size(p)) - before);
  else if (n == 0) count(-before);
  return p;
}
void free(void* p) {
  if (p) count(-static_cast<int64_t>(malloc_usable_size(p)));
  __libc_free(p);
}
void* memalign(size_t align, size_t n) {
  void* p = __libc_memalign(align, n);
  if (p) count(static_cast<int64_t>(malloc_usable_size(p)));
  return p;
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n) {
  void* p = memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t n) { return memalign(4096, n); }
}

namespace {

namespace fs = std::filesystem;
using namespace bc;

constexpr int kEntries = 200000;
constexpr int kSegments = 500000;
constexpr int kProjects = 40;
constexpr int kRules = 120;
const char* kPass = "benchmark passphrase";

struct World : bench::BenchApp {
  fs::path dir;
  fs::path backup;
  backup::BackupData rows;  // the same rows, for the bare insert
};
World* g_world = nullptr;

std::string ts(int64_t sec) {
  time_t t = static_cast<time_t>(1700000000 + sec);
  struct tm tm {};
  gmtime_r(&t, &tm);
  char buf[32];
  strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return std::string(buf) + "." + std::to_string(100 + sec % 900) + "Z";
}

void fill(sqlite::Conn& c) {
  sqlite::Tx tx(c, true);
  std::vector<std::string> projects;
  sqlite::Stmt p(c,
                 "INSERT INTO projects (id, name, client, color, hourly_rate, budget_hours, "
                 "budget_period, archived, created_at) VALUES (?1, ?2, ?3, '#6366f1', ?4, ?5, ?6, "
                 "?7, ?8)");
  for (int i = 0; i < kProjects; ++i) {
    projects.push_back(new_uuid_v4());
    p.bind(1, projects.back()).bind(2, "Project " + std::to_string(i));
    if (i % 3) p.bind(3, "Client " + std::to_string(i % 7));
    else p.bind_null(3);
    p.bind(4, 50.0 + i).bind(5, 10.0 * i).bind(6, i % 2 ? "month" : "total");
    p.bind(7, i % 10 == 0).bind(8, ts(i));
    p.run();
    p.reset();
  }
  sqlite::Stmt e(c,
                 "INSERT INTO time_entries (id, project_id, description, start, end, billable, "
                 "tags, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  for (int i = 0; i < kEntries; ++i) {
    e.bind(1, new_uuid_v4());
    if (i % 9) e.bind(2, projects[static_cast<size_t>(i % kProjects)]);
    else e.bind_null(2);
    e.bind(3, "Working on ticket #" + std::to_string(i) + " with the team");
    e.bind(4, ts(i * 3600)).bind(5, ts(i * 3600 + 1800)).bind(6, i % 4 != 0);
    e.bind(7, i % 3 ? "client,dev" : "").bind(8, ts(i * 3600));
    e.run();
    e.reset();
  }
  const char* apps[] = {"Firefox", "Terminal", "Code", "Slack", "Mail"};
  const char* domains[] = {"github.com", "docs.example.org", "mail.example.com"};
  sqlite::Stmt a(c,
                 "INSERT INTO activity_segments (id, app, detail, start, end, created_at) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (int i = 0; i < kSegments; ++i) {
    a.bind(1, new_uuid_v4()).bind(2, apps[i % 5]);
    if (i % 5 == 0) a.bind(3, domains[i % 3]);
    else a.bind_null(3);
    a.bind(4, ts(i * 60)).bind(5, ts(i * 60 + 55)).bind(6, ts(i * 60));
    a.run();
    a.reset();
  }
  sqlite::Stmt r(c,
                 "INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at) "
                 "VALUES (?1, ?2, ?3, ?4, ?5)");
  for (int i = 0; i < kRules; ++i) {
    r.bind(1, new_uuid_v4()).bind(2, i % 2 ? "app" : "domain");
    r.bind(3, "pattern-" + std::to_string(i)).bind(4, projects[static_cast<size_t>(i % kProjects)]);
    r.bind(5, ts(i));
    r.run();
    r.reset();
  }
  db::set_meta(c, "auto_tracking", "on");
  db::set_meta(c, "browser_detail", "off");
  tx.commit();
}

std::string slurp(const fs::path& p) {
  return read_regular_file(p, size_t{1} << 40).data;
}

World& world() {
  if (g_world) return *g_world;
  auto* w = new World;
  w->dir = bench::make_temp_dir("bc-backup-bench");
  w->app.paths.data_dir = w->dir / "data";
  fs::create_directories(w->app.paths.data_dir);
  sqlite::Conn c = sqlite::Conn::open((w->app.paths.data_dir / "brindlecove.db").string());
  db::init(c);
  fill(c);
  w->attach(std::move(c));
  // As in the running application once a view has shown the all-time
  // figures: the triggers that log changes for them are on the connection.
  w->app.db->with([&](sqlite::Conn& conn) { commands::all_time_stats(conn, w->clock); });
  w->app.auto_tracking = std::make_shared<std::atomic<bool>>(false);
  w->app.domain_detail = std::make_shared<std::atomic<bool>>(false);
  w->backup = w->dir / "bench.bcbackup";
  backup::export_backup(*w->app.db, w->backup.string(), kPass);
  w->rows = backup::read_backup(backup::decrypt(slurp(w->backup), kPass));
  g_world = w;
  return *w;
}

// Median seconds per iteration of each benchmark, for the summary.
double g_kdf = 0, g_read = 0, g_export = 0, g_write = 0, g_insert = 0, g_import = 0;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class F>
void timed(benchmark::State& state, double& med, F f) {
  std::vector<double> runs;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    runs.push_back(s);
  }
  med = median(std::move(runs));
}

void BM_DeriveKey(benchmark::State& state) {
  uint8_t salt[16] = {1, 2, 3};
  timed(state, g_kdf, [&] { benchmark::DoNotOptimize(backup::derive_key(kPass, salt)); });
}

// Every column of the five queries touched, nothing copied.
void BM_BareRead(benchmark::State& state) {
  World& w = world();
  timed(state, g_read, [&] {
    w.app.db->with([](sqlite::Conn& c) {
      size_t bytes = 0;
      for (const char* q :
           {"SELECT id, name, client, color, hourly_rate, budget_hours, budget_period, archived, "
            "created_at FROM projects",
            "SELECT id, project_id, description, start, end, billable, tags, created_at FROM "
            "time_entries",
            "SELECT id, app, detail, start, end, created_at FROM activity_segments",
            "SELECT id, match_type, pattern, project_id, created_at FROM assignment_rules",
            "SELECT key, value FROM meta"}) {
        sqlite::Stmt s(c, q);
        int n = sqlite3_column_count(s.raw());
        while (s.step()) {
          for (int i = 0; i < n; ++i) {
            sqlite3_column_text(s.raw(), i);
            bytes += static_cast<size_t>(sqlite3_column_bytes(s.raw(), i));
          }
        }
      }
      benchmark::DoNotOptimize(bytes);
    });
  });
}

void BM_ExportBackup(benchmark::State& state) {
  World& w = world();
  timed(state, g_export, [&] { backup::export_backup(*w.app.db, w.backup.string(), kPass); });
}

// The part of the export that is the disk's: writing a file of the backup's
// size beside the target, flushing it and renaming it over the target.
void BM_AtomicWrite(benchmark::State& state) {
  World& w = world();
  const std::string bytes = slurp(w.backup);
  timed(state, g_write, [&] { write_file_atomic(w.dir / "copy.bcbackup", bytes); });
}

// The same rows inserted into empty tables of a fresh database, in one
// transaction, with the restore's statements (and the schema's triggers).
void BM_BareInsert(benchmark::State& state) {
  World& w = world();
  const backup::BackupData& d = w.rows;
  std::vector<double> runs;
  for (auto _ : state) {
    fs::path file = w.dir / "bare.db";
    fs::remove(file);
    fs::remove(w.dir / "bare.db-wal");
    fs::remove(w.dir / "bare.db-shm");
    sqlite::Conn c = sqlite::Conn::open(file.string());
    db::init(c);
    c.exec("DELETE FROM meta");  // db::init's device_id: the backup brings its own
    auto t0 = std::chrono::steady_clock::now();
    {
      sqlite::Tx tx(c, true);
      backup::insert_rows(c, d);
      tx.commit();
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    runs.push_back(s);
  }
  g_insert = median(std::move(runs));
}

void BM_ImportBackup(benchmark::State& state) {
  World& w = world();
  timed(state, g_import, [&] { backup::import_backup(w.app, w.backup.string(), kPass); });
}

BENCHMARK(BM_DeriveKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AtomicWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareInsert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Peak heap bytes above the level before f ran.
template <class F>
int64_t peak_of(F f) {
  int64_t base = g_live.load();
  g_peak.store(base);
  f();
  return g_peak.load() - base;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  World& w = world();
  benchmark::RunSpecifiedBenchmarks();
  bool all_ok = true;

  // Memory, on runs of their own after the timed ones.
  {
    double plain = static_cast<double>(fs::file_size(w.backup) - backup::kOverhead);
    double peak_import =
        static_cast<double>(peak_of([&] { backup::import_backup(w.app, w.backup.string(), kPass); }));
    double peak_export =
        static_cast<double>(peak_of([&] { backup::export_backup(*w.app.db, w.backup.string(), kPass); }));
    double mib = 1024.0 * 1024.0;
    std::printf("\nplaintext %.1f MiB (%d entries, %d segments)\n", plain / mib, kEntries,
                kSegments);
    std::printf("key derivation %.1f ms, bare read %.1f ms, bare insert %.1f ms\n", g_kdf * 1e3,
                g_read * 1e3, g_insert * 1e3);
    double export_floor = g_kdf + g_read + g_write;
    std::printf("durable write of the file %.1f ms\n", g_write * 1e3);
    struct Goal {
      const char* what;
      double ratio, limit;
    };
    const Goal goals[] = {
        {"export  (kdf + bare read + durable write)", g_export / export_floor, 1.5},
        {"restore (kdf + bare insert)", g_import / (g_kdf + g_insert), 3.0},
        {"export  peak heap / plaintext", peak_export / plain, 4.0},
        {"restore peak heap / plaintext", peak_import / plain, 4.0},
    };
    std::printf("export  %.1f ms, restore %.1f ms, peak heap export %.1f MiB, restore %.1f MiB\n",
                g_export * 1e3, g_import * 1e3, peak_export / mib, peak_import / mib);
    for (const Goal& g : goals) {
      bool met = g.ratio <= g.limit;
      if (!met) all_ok = false;
      std::printf("  %-44s %.2fx, goal <= %.1fx %s\n", g.what, g.ratio, g.limit, met ? "ok" : "OVER");
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average %.2f %.2f %.2f on %ld processors\n", load[0], load[1], load[2],
                sysconf(_SC_NPROCESSORS_ONLN));
  }
  fs::remove_all(w.dir);
  benchmark::Shutdown();
  return all_ok ? 0 : 1;
}
