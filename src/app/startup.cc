#include "app/startup.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "db/schema.h"
#include "db/stored_times.h"
#include "util/file_io.h"
#include "util/private_files.h"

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

// Other accounts on the machine must not read the entries, clients and
// invoices: the folders are the owner's alone, and so are the database and
// its log files. SQLite gives the log files the database file's mode, so a
// database made 0600 before SQLite opens it keeps them 0600 too; files an
// earlier version left wider are narrowed here. A folder that cannot be made
// fails the open next, which names the failure.
void keep_store_private(const Paths& paths, const std::filesystem::path& db_path,
                        std::ostream& diag) {
  std::error_code ec;
  auto warn = [&](const std::filesystem::path& p) {
    if (ec) diag << "[startup] could not make private " << path_error_text(p, ec.value()) << "\n";
  };
  make_private_dir(paths.data_dir, ec);
  std::error_code ignored;
  if (ec && !std::filesystem::is_directory(paths.data_dir, ignored)) return;
  warn(paths.data_dir);
  if (!paths.cache_dir.empty()) {
    make_private_dir(paths.cache_dir, ec);
    warn(paths.cache_dir);
  }
  make_private_file(db_path, ec);
  warn(db_path);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path log = db_path.string() + suffix;
    narrow_to_owner(log, ec);
    warn(log);
  }
}

}  // namespace

Paths resolve_paths() {
  Paths p;
  p.data_dir = xdg_dir("XDG_DATA_HOME", ".local/share") / "com.brindlecove.app";
  p.cache_dir = xdg_dir("XDG_CACHE_HOME", ".cache") / "com.brindlecove.app";
  return p;
}

bool open_store(AppState& app, StartupError& err, std::ostream& diag) {
  if (app.paths.data_dir.empty()) {
    try {
      app.paths = resolve_paths();
    } catch (const Error& e) {
      err = {"failed to resolve app data dir", e.what()};
      return false;
    }
  }
  std::string db_path = (app.paths.data_dir / kDbFileName).string();
  keep_store_private(app.paths, db_path, diag);

  sqlite::Conn conn;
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
