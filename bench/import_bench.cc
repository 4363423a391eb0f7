// import_csv of a 100,000-row Toggl-style file and import_ics of a
// 20,000-event calendar, each beside the bare SQLite inserts of the same rows
// (prepared once, values made beforehand, one transaction) into a fresh
// database of the real layout. The goal: each import within 3x its inserts;
// the program exits non-zero when one is missed.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench_support.h"
#include "db/schema.h"
#include "import/csv_import.h"
#include "import/ics_import.h"

namespace {

constexpr int kCsvRows = 100'000;
constexpr int kIcsEvents = 20'000;

std::filesystem::path work_dir() {
  static const std::filesystem::path dir = bc::bench::make_temp_dir("bc-import-bench");
  return dir;
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The rows both sides write: (start, end, project index, description, tags).
struct Row {
  std::string start, end, description, tags;
  int project;
};

std::vector<Row>& csv_rows() {
  static std::vector<Row> rows = [] {
    std::vector<Row> r;
    r.reserve(kCsvRows);
    for (int i = 0; i < kCsvRows; ++i) {
      int day = i / 8 % 28 + 1, hour = 8 + i % 8;
      std::string date = "2024-02-" + two(day);
      r.push_back({date + "T" + two(hour) + ":00:00.000Z", date + "T" + two(hour) + ":45:00.000Z",
                   "Task number " + std::to_string(i) + ", with a comma", i % 3 ? "design,review" : "",
                   i % 40});
    }
    return r;
  }();
  return rows;
}

const std::string& csv_file() {
  static const std::string path = [] {
    std::string p = (work_dir() / "toggl.csv").string();
    std::ofstream out(p, std::ios::binary);
    out << "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,"
           "End time,Duration,Tags,Amount (USD)\r\n";
    for (const Row& r : csv_rows()) {
      std::string date = r.start.substr(0, 10);
      out << "Ann Lee,ann@example.com,Acme,Project " << r.project << ",,\"" << r.description
          << "\",Yes," << date << "," << r.start.substr(11, 8) << "," << date << ","
          << r.end.substr(11, 8) << ",00:45:00,\"" << r.tags << "\",75.00\r\n";
    }
    return p;
  }();
  return path;
}

const std::string& ics_file() {
  static const std::string path = [] {
    std::string p = (work_dir() / "calendar.ics").string();
    std::ofstream out(p, std::ios::binary);
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    for (int i = 0; i < kIcsEvents; ++i) {
      const Row& r = csv_rows()[static_cast<size_t>(i)];
      auto compact = [](const std::string& ts) {
        return ts.substr(0, 4) + ts.substr(5, 2) + ts.substr(8, 2) + "T" + ts.substr(11, 2) +
               ts.substr(14, 2) + ts.substr(17, 2) + "Z";
      };
      out << "BEGIN:VEVENT\r\nUID:" << i << "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:"
          << compact(r.start) << "\r\nDTEND:" << compact(r.end) << "\r\nSUMMARY:" << r.description
          << "\r\nDESCRIPTION:A longer text that an exporter folds at seventy-five octets, so th\r\n"
             " is line continues here\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\n"
             "END:VALARM\r\nEND:VEVENT\r\n";
    }
    out << "END:VCALENDAR\r\n";
    return p;
  }();
  return path;
}

// A fresh database file of the real layout, as the application opens it.
struct Store : bc::bench::BenchApp {
  explicit Store(int n) {
    auto p = work_dir() / ("db" + std::to_string(n) + ".db");
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(p.string() + ext);
    bc::sqlite::Conn c = bc::sqlite::Conn::open(p.string());
    bc::db::init(c);
    attach(std::move(c));
  }
};

std::map<std::string, double>& seconds_per_run() {
  static std::map<std::string, double> m;
  return m;
}

struct Ids {
  std::vector<std::string> entries, projects;
};

template <class F>
void timed(benchmark::State& state, const std::string& name, F&& body) {
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Store store(n);
    Ids ids;
    for (int i = 0; i < kCsvRows; ++i) ids.entries.push_back(store.ids.new_id());
    for (int i = 0; i < 40; ++i) ids.projects.push_back(store.ids.new_id());
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    body(store, ids);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  seconds_per_run()[name] = total / n;
}

// The inserts import_csv makes, with everything else done beforehand.
void bare_inserts(bc::AppState& app, const Ids& ids, size_t count, bool with_projects) {
  const std::vector<std::string>& entry_ids = ids.entries;
  const std::vector<std::string>& project_ids = ids.projects;
  const std::string now = "2024-05-01T09:00:00.000Z";
  app.db->with([&](bc::sqlite::Conn& c) {
    bc::sqlite::Tx tx(c, true);
    if (with_projects) {
      bc::sqlite::Stmt p(c,
                         "INSERT INTO projects (id, name, client, color, hourly_rate, archived, "
                         "created_at) VALUES (?1, ?2, ?3, '#6366f1', NULL, 0, ?4)");
      for (int i = 0; i < 40; ++i) {
        p.reset();
        p.bind(1, project_ids[static_cast<size_t>(i)]).bind(2, "Project " + std::to_string(i)).bind(3, "Acme").bind(4, now).run();
      }
      bc::sqlite::Stmt e(c,
                         "INSERT INTO time_entries (id, project_id, description, start, end, "
                         "billable, tags, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
      for (size_t i = 0; i < count; ++i) {
        const Row& r = csv_rows()[i];
        e.reset();
        e.bind(1, entry_ids[i]).bind(2, project_ids[static_cast<size_t>(r.project)]).bind(3, r.description)
            .bind(4, r.start).bind(5, r.end).bind(6, true).bind(7, r.tags).bind(8, now).run();
      }
    } else {
      bc::sqlite::Stmt e(c,
                         "INSERT INTO time_entries (id, project_id, description, start, end, "
                         "created_at) VALUES (?1, NULL, ?2, ?3, ?4, ?5)");
      for (size_t i = 0; i < count; ++i) {
        const Row& r = csv_rows()[i];
        e.reset();
        e.bind(1, entry_ids[i]).bind(2, r.description).bind(3, r.start).bind(4, r.end).bind(5, now).run();
      }
    }
    tx.commit();
  });
}

void BM_ImportCsv(benchmark::State& state) {
  const std::string& path = csv_file();
  timed(state, "import_csv", [&](Store& s, const Ids&) {
    auto r = bc::import::import_csv(*s.app.db, *s.app.clock, *s.app.ids, path);
    if (r.entries != kCsvRows) state.SkipWithError("wrong entry count");
  });
}

void BM_BareCsvInserts(benchmark::State& state) {
  csv_rows();
  timed(state, "csv_inserts", [&](Store& s, const Ids& ids) { bare_inserts(s.app, ids, kCsvRows, true); });
}

void BM_ImportIcs(benchmark::State& state) {
  const std::string& path = ics_file();
  timed(state, "import_ics", [&](Store& s, const Ids&) {
    auto r = bc::import::import_ics(*s.app.db, *s.app.clock, *s.app.ids, path);
    if (r.entries != kIcsEvents) state.SkipWithError("wrong entry count");
  });
}

void BM_BareIcsInserts(benchmark::State& state) {
  csv_rows();
  timed(state, "ics_inserts", [&](Store& s, const Ids& ids) { bare_inserts(s.app, ids, kIcsEvents, false); });
}

BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareCsvInserts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportIcs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareIcsInserts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Times as written (UTC) keep the run independent of the machine's zone.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& m = seconds_per_run();
  bool all_ok = true;
  auto ratio = [&](const char* a, const char* b) {
    if (!m.count(a) || !m.count(b) || m[b] <= 0) return;
    double r = m[a] / m[b];
    if (r > 3.0) all_ok = false;
    std::printf("%s / %s = %.2f (goal <= 3.00) %s\n", a, b, r, r <= 3.0 ? "ok" : "OVER");
  };
  ratio("import_csv", "csv_inserts");
  ratio("import_ics", "ics_inserts");
  std::filesystem::remove_all(work_dir());
  return all_ok ? 0 : 1;
}
