#include "support/test_app.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "db/schema.h"
#include "db/stored_times.h"
#include "dispatch/command_table.h"
#include "time/timestamp.h"

namespace bc::test {

FixedClock::FixedClock() { set("2024-05-01T09:00:00.000Z"); }

void FixedClock::set(std::string_view rfc3339) { t_ = parse_rfc3339(rfc3339); }

std::string SequentialIds::nth(uint64_t n) {
  std::string tail(12, '0');
  static const char* hex = "0123456789abcdef";
  for (int i = 11; i >= 0 && n; --i, n >>= 4) tail[static_cast<size_t>(i)] = hex[n & 15];
  return "00000000-0000-4000-8000-" + tail;
}

TempDir::TempDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::string templ = (base / "bc-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestApp::TestApp(TestAppOptions opt) {
  app.paths.data_dir = dir.path() / "data";
  app.paths.cache_dir = dir.path() / "cache";
  std::filesystem::create_directories(app.paths.data_dir);
  std::filesystem::create_directories(app.paths.cache_dir);
  app.clock = &clock;
  app.ids = &ids;
  app.events = &events;

  sqlite::Conn conn = sqlite::Conn::open(db_path().string(), true, opt.sqlite_vfs);
  db::init(conn);
  if (opt.seed) db::seed_if_empty(conn, clock.now());
  db::repair_stored_times(conn);
  app.db = std::make_shared<Db>(std::move(conn));
  app.auto_tracking = std::make_shared<std::atomic<bool>>(opt.auto_tracking);
  app.domain_detail = std::make_shared<std::atomic<bool>>(opt.domain_detail);
}

TestApp::~TestApp() { app.db.reset(); }

std::filesystem::path TestApp::db_path() const { return app.paths.data_dir / "brindlecove.db"; }

void TestApp::exec(const std::string& sql) {
  db().with([&](sqlite::Conn& c) { c.exec(sql); });
}

std::optional<std::string> TestApp::query_text(const std::string& sql) {
  return db().with([&](sqlite::Conn& c) -> std::optional<std::string> {
    sqlite::Stmt s(c, sql);
    if (!s.step()) return std::nullopt;
    return s.opt_text(0);
  });
}

int64_t TestApp::query_int(const std::string& sql) {
  return db().with([&](sqlite::Conn& c) -> int64_t {
    sqlite::Stmt s(c, sql);
    return s.step() ? s.int64(0) : 0;
  });
}

void TestApp::poison_db() {
  try {
    db().with([](sqlite::Conn&) -> int { throw std::runtime_error("test: break off inside"); });
  } catch (const std::runtime_error&) {
  }
}

Answer TestApp::call(std::string_view name, std::string_view args_json) {
  JsonArgs args = JsonArgs::parse(args_json);
  auto a = dispatch(command_table(), app, name, CallArgs{&args, false});
  return a ? *a : Answer{false, not_found_text(name)};
}

}  // namespace bc::test
