#include "app/startup.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "db/schema.h"
#include "db/stored_times.h"
#include "util/file_io.h"

namespace bc {

namespace {

std::filesystem::path xdg_dir(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && *v == '/') return std::filesystem::path(v);
  const char* home = std::getenv("HOME");
  if (!home || !*home) throw Error(std::string("neither $") + var + " nor $HOME is set");
  return std::filesystem::path(home) / fallback;
}

// A full disk comes back from SQLite as "database or disk is full", or as
// "disk I/O error" when the call that failed was one of the log's; either
// way the user is told which disk to free. Another failure of the file
// system gets its own text beside SQLite's.
std::string store_failure_text(sqlite::Conn& c, const std::string& sqlite_text,
                               const std::filesystem::path& dir) {
  const int sys = sqlite3_system_errno(c.raw());
  if (sys == ENOSPC || sqlite_text == sqlite3_errstr(SQLITE_FULL))
    return "the disk holding " + dir.string() + " is full (" + sqlite_text + ")";
  if (sys != 0) return sqlite_text + ": " + os_error_text(sys);
  return sqlite_text;
}

}  // namespace

Paths resolve_paths() {
  Paths p;
  p.data_dir = xdg_dir("XDG_DATA_HOME", ".local/share") / "com.brindlecove.app";
  p.cache_dir = xdg_dir("XDG_CACHE_HOME", ".cache") / "com.brindlecove.app";
  return p;
}

bool open_store(AppState& app, StartupError& err) {
  if (app.paths.data_dir.empty()) {
    try {
      app.paths = resolve_paths();
    } catch (const Error& e) {
      err = {"failed to resolve app data dir", e.what()};
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(app.paths.data_dir, ec);  // errors surface at open

  sqlite::Conn conn;
  std::string db_path = (app.paths.data_dir / kDbFileName).string();
  try {
    conn = sqlite::Conn::open(db_path);
  } catch (const Error& e) {
    err = {"failed to open database " + db_path, e.what()};
    return false;
  }
  try {
    db::init(conn);
  } catch (const Error& e) {
    err = {"failed to initialize schema", store_failure_text(conn, e.what(), app.paths.data_dir)};
    return false;
  }
  try {
    db::seed_if_empty(conn);
  } catch (const Error& e) {
    err = {"failed to seed defaults", store_failure_text(conn, e.what(), app.paths.data_dir)};
    return false;
  }
  try {
    db::repair_stored_times(conn);
  } catch (const Error& e) {
    err = {"failed to repair stored times", store_failure_text(conn, e.what(), app.paths.data_dir)};
    return false;
  }
  app.auto_tracking = std::make_shared<std::atomic<bool>>(db::meta_switch(conn, "auto_tracking"));
  app.domain_detail = std::make_shared<std::atomic<bool>>(db::meta_switch(conn, "browser_detail"));
  app.db = std::make_shared<Db>(std::move(conn));
  return true;
}

}  // namespace bc
