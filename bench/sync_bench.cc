// Merging one peer file of 100,000 entries, into an empty database and again
// when nothing changed, side by side with a bare SQLite upsert of the same
// rows plus one key derivation. The pass is meant to stay within 3x of that.
// And two installations of 200,000 entries syncing both ways (a file well
// above 50 MB each way), against the bare upserts of the same two merges
// plus one key derivation, with the same 3x goal. The program exits
// non-zero when a goal is missed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "backup/container.h"
#include "bench_support.h"
#include "db/schema.h"
#include "db/stored_times.h"
#include "sync/perform_sync.h"
#include "sync/sync_payload.h"

namespace {

namespace fs = std::filesystem;
constexpr int kEntries = 100'000;
constexpr const char* kPass = "benchmark passphrase";

std::string id(int kind, int n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-0000-4000-8000-%012x", kind, n);
  return buf;
}

bc::sync::SyncPayload make_payload(int entries = kEntries) {
  bc::sync::SyncPayload p;
  p.version = 1;
  p.device = id(9, 9);
  for (int i = 0; i < 20; ++i) {
    bc::sync::SProject r;
    r.id = id(1, i);
    r.name = "Project " + std::to_string(i);
    r.color = "#336699";
    r.hourly_rate = 85.5;
    r.budget_hours.emplace(std::nullopt);
    r.budget_period.emplace(std::nullopt);
    r.created_at = "2024-01-01T00:00:00.000Z";
    r.updated_at = "2024-01-02T00:00:00.000Z";
    p.projects.push_back(r);
  }
  for (int i = 0; i < entries; ++i) {
    bc::sync::SEntry e;
    e.id = id(2, i);
    e.project_id = id(1, i % 20);
    e.description = "Worked on feature number " + std::to_string(i);
    e.start = "2024-03-01T09:00:00.000Z";
    e.end = "2024-03-01T10:30:00.000Z";
    e.billable = i % 3 != 0;
    e.tags = "dev,review";
    e.created_at = "2024-03-01T10:30:00.000Z";
    e.updated_at = "2024-03-01T10:30:00.000Z";
    p.entries.push_back(e);
  }
  return p;
}

struct Fixture {
  fs::path root;
  fs::path folder;
  bc::sync::SyncPayload payload;

  Fixture() {
    root = bc::bench::make_temp_dir("bc-sync-bench");
    folder = root / "folder";
    fs::create_directories(folder);
    payload = make_payload();
    std::ofstream(folder / (payload.device + ".bcsync"), std::ios::binary)
        << bc::backup::encrypt(bc::sync::write_payload(payload), kPass);
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// One installation over a fresh database file in its own directory.
struct Installation : bc::bench::BenchApp {
  fs::path dir;

  explicit Installation(const fs::path& d) : dir(d) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    bc::sqlite::Conn c = bc::sqlite::Conn::open((dir / "brindlecove.db").string());
    bc::db::init(c);
    bc::db::repair_stored_times(c);  // its indexes, as every start makes them
    bc::db::set_meta(c, "sync_folder", fixture().folder.string());
    attach(std::move(c));
  }
  ~Installation() {
    std::string own = *app.db->with([](bc::sqlite::Conn& c) { return bc::db::get_meta(c, "device_id"); });
    app.db.reset();
    fs::remove(fixture().folder / (own + ".bcsync"));
  }
};

void upsert_rows(bc::sqlite::Conn& c, const bc::sync::SyncPayload& p) {
  bc::sqlite::Tx tx(c, true);
  bc::sqlite::Stmt pr(c,
                      "INSERT INTO projects (id, name, client, color, hourly_rate, budget_hours, "
                      "budget_period, archived, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
                      "ON CONFLICT(id) DO UPDATE SET name = excluded.name, updated_at = excluded.updated_at");
  for (const auto& r : p.projects) {
    pr.bind(1, r.id).bind(2, r.name).bind(3, r.client).bind(4, r.color).bind(5, r.hourly_rate);
    pr.bind_null(6).bind_null(7).bind(8, r.archived).bind(9, r.created_at).bind(10, r.updated_at);
    pr.run();
    pr.reset();
  }
  bc::sqlite::Stmt en(c,
                      "INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, "
                      "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
                      "ON CONFLICT(id) DO UPDATE SET project_id = excluded.project_id, "
                      "description = excluded.description, start = excluded.start, end = excluded.end, "
                      "billable = excluded.billable, tags = excluded.tags, "
                      "created_at = excluded.created_at, updated_at = excluded.updated_at");
  for (const auto& e : p.entries) {
    en.bind(1, e.id).bind(2, e.project_id).bind(3, e.description).bind(4, e.start).bind(5, e.end);
    en.bind(6, e.billable).bind(7, e.tags).bind(8, e.created_at).bind(9, e.updated_at);
    en.run();
    en.reset();
  }
  tx.commit();
}

void derive_once() {
  uint8_t salt[16] = {1, 2, 3};
  benchmark::DoNotOptimize(bc::backup::derive_key(kPass, salt));
}

void BM_Baseline_UpsertIntoEmptyPlusDerive(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto in = std::make_unique<Installation>(fixture().root / "base");
    state.ResumeTiming();
    in->app.db->with([](bc::sqlite::Conn& c) { upsert_rows(c, fixture().payload); });
    derive_once();
    state.PauseTiming();
    in.reset();
    state.ResumeTiming();
  }
}

void BM_Sync_MergeIntoEmpty(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto in = std::make_unique<Installation>(fixture().root / "first");
    state.ResumeTiming();
    uint64_t n = bc::sync::perform_sync(in->app, kPass);
    if (n != 1) state.SkipWithError("peer file not merged");
    state.PauseTiming();
    in.reset();
    state.ResumeTiming();
  }
}

void BM_Baseline_UpsertUnchangedPlusDerive(benchmark::State& state) {
  Installation in(fixture().root / "base2");
  in.app.db->with([](bc::sqlite::Conn& c) { upsert_rows(c, fixture().payload); });
  for (auto _ : state) {
    in.app.db->with([](bc::sqlite::Conn& c) { upsert_rows(c, fixture().payload); });
    derive_once();
  }
}

void BM_Sync_MergeUnchanged(benchmark::State& state) {
  Installation in(fixture().root / "again");
  bc::sync::perform_sync(in.app, kPass);
  for (auto _ : state) {
    uint64_t n = bc::sync::perform_sync(in.app, kPass);
    if (n != 1) state.SkipWithError("peer file not merged");
  }
}

constexpr int kLargeEntries = 200'000;

const bc::sync::SyncPayload& large_payload() {
  static const bc::sync::SyncPayload p = make_payload(kLargeEntries);
  return p;
}

// An installation of its own folder holding large_payload()'s rows as its own.
struct LargeInstallation : bc::bench::BenchApp {
  explicit LargeInstallation(const fs::path& dir, const fs::path& folder) {
    fs::create_directories(dir);
    bc::sqlite::Conn c = bc::sqlite::Conn::open((dir / "brindlecove.db").string());
    bc::db::init(c);
    bc::db::repair_stored_times(c);  // its indexes, as every start makes them
    bc::db::set_meta(c, "sync_folder", folder.string());
    attach(std::move(c));
  }
};

// Both merges' upserts: into an empty database, then over the same rows.
void BM_Baseline_TwoWay200kUpsertsPlusDerive(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::path root = fixture().root / "large-base";
    fs::remove_all(root);
    auto in = std::make_unique<LargeInstallation>(root / "b", root);
    state.ResumeTiming();
    in->app.db->with([](bc::sqlite::Conn& c) {
      upsert_rows(c, large_payload());
      upsert_rows(c, large_payload());
    });
    derive_once();
    state.PauseTiming();
    in.reset();
    state.ResumeTiming();
  }
}

// a publishes 200,000 entries (untimed); b's pass takes them into its empty
// database and publishes them again; a's pass checks its own file and takes
// b's, which changes nothing.
void BM_Sync_TwoWay200k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::path root = fixture().root / "large";
    fs::remove_all(root);
    fs::path folder = root / "folder";
    fs::create_directories(folder);
    auto a = std::make_unique<LargeInstallation>(root / "a", folder);
    auto b = std::make_unique<LargeInstallation>(root / "b", folder);
    a->app.db->with([](bc::sqlite::Conn& c) { upsert_rows(c, large_payload()); });
    bc::sync::perform_sync(a->app, kPass);
    state.ResumeTiming();
    uint64_t from_a = bc::sync::perform_sync(b->app, kPass);
    uint64_t from_b = bc::sync::perform_sync(a->app, kPass);
    if (from_a != 1 || from_b != 1) state.SkipWithError("peer file not merged");
    state.PauseTiming();
    a.reset();
    b.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Baseline_UpsertIntoEmptyPlusDerive)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Sync_MergeIntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Baseline_UpsertUnchangedPlusDerive)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Sync_MergeUnchanged)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Baseline_TwoWay200kUpsertsPlusDerive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Sync_TwoWay200k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bc::bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const std::pair<const char*, const char*> pairs[] = {
      {"BM_Sync_MergeIntoEmpty", "BM_Baseline_UpsertIntoEmptyPlusDerive"},
      {"BM_Sync_MergeUnchanged", "BM_Baseline_UpsertUnchangedPlusDerive"},
      {"BM_Sync_TwoWay200k", "BM_Baseline_TwoWay200kUpsertsPlusDerive"},
  };
  bool all_ok = true;
  std::printf("\nsync pass against the bare upserts plus one key derivation (goal: at most 3.00)\n");
  for (auto [pass, bare] : pairs) {
    auto p = rep.ns.find(pass), b = rep.ns.find(bare);
    if (p == rep.ns.end() || b == rep.ns.end()) continue;
    double r = p->second / b->second;
    if (r > 3.0) all_ok = false;
    std::printf("  %-24s %9.1f ms / %9.1f ms = %.2fx %s\n", pass, p->second / 1e6, b->second / 1e6, r,
                r <= 3.0 ? "ok" : "OVER");
  }
  benchmark::Shutdown();
  return all_ok ? 0 : 1;
}
