// Other accounts on the machine read nothing of the store: under the usual
// umask 022 the folders are the owner's alone and the database files too.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "commands/cache_document.h"
#include "db/sqlite.h"
#include "support/test_app.h"

namespace bc {
namespace {

namespace fs = std::filesystem;

// "0600", or "missing".
std::string mode_of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return "missing";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return text;
}

struct StoreAccess : ::testing::Test {
  test::TempDir tmp;
  AppState app;
  mode_t old_umask = 0;
  std::ostringstream diag;

  void SetUp() override {
    old_umask = ::umask(022);
    app.paths.data_dir = tmp.path() / "share" / "com.brindlecove.app";
    app.paths.cache_dir = tmp.path() / "cache" / "com.brindlecove.app";
  }
  void TearDown() override { ::umask(old_umask); }

  fs::path db() const { return app.paths.data_dir / kDbFileName; }
  fs::path log(const char* suffix) const { return db().string() + suffix; }

  void open() {
    StartupError err;
    ASSERT_TRUE(open_store(app, err, diag)) << err.line();
  }
  // A write through the store's connection and one through a second
  // connection, as the sampler has: SQLite makes the log files if missing.
  void write_both_ways() {
    app.db->with([](sqlite::Conn& c) { c.exec("INSERT INTO meta VALUES('probe', '1')"); });
    sqlite::Conn second = sqlite::Conn::open(db().string());
    second.exec("UPDATE meta SET value = '2' WHERE key = 'probe'");
  }
};

TEST_F(StoreAccess, AFirstStartMakesEveryFolderAndFileTheOwnersAlone) {
  open();
  write_both_ways();
  EXPECT_EQ(mode_of(app.paths.data_dir), "0700");
  EXPECT_EQ(mode_of(app.paths.data_dir.parent_path()), "0700") << "a missing parent is made so too";
  EXPECT_EQ(mode_of(app.paths.cache_dir), "0700");
  EXPECT_EQ(mode_of(db()), "0600");
  EXPECT_EQ(mode_of(log("-wal")), "0600");
  EXPECT_EQ(mode_of(log("-shm")), "0600");
  EXPECT_EQ(diag.str(), "");
}

// What an earlier version left: a folder and files others could read, the
// log files still there from a connection that is open (or was killed).
TEST_F(StoreAccess, WiderModesLeftBeforeAreNarrowedAndTheDataStays) {
  fs::create_directories(app.paths.data_dir);
  fs::create_directories(app.paths.cache_dir);
  fs::permissions(tmp.path() / "share", fs::perms(0755));
  fs::permissions(app.paths.data_dir, fs::perms(0755));
  fs::permissions(app.paths.cache_dir, fs::perms(0775));
  sqlite::Conn earlier = sqlite::Conn::open(db().string());
  earlier.exec("PRAGMA journal_mode=WAL; CREATE TABLE kept(v TEXT);");
  earlier.exec("INSERT INTO kept VALUES('entry')");
  ASSERT_EQ(mode_of(db()), "0644");
  ASSERT_EQ(mode_of(log("-wal")), "0644");
  ASSERT_EQ(mode_of(log("-shm")), "0644");

  open();
  EXPECT_EQ(mode_of(app.paths.data_dir), "0700");
  EXPECT_EQ(mode_of(app.paths.cache_dir), "0700");
  EXPECT_EQ(mode_of(db()), "0600");
  EXPECT_EQ(mode_of(log("-wal")), "0600");
  EXPECT_EQ(mode_of(log("-shm")), "0600");
  EXPECT_EQ(mode_of(tmp.path() / "share"), "0755") << "a folder not the application's stays";
  int64_t kept = app.db->with([](sqlite::Conn& c) {
    sqlite::Stmt s(c, "SELECT COUNT(*) FROM kept WHERE v = 'entry'");
    s.step();
    return s.int64(0);
  });
  EXPECT_EQ(kept, 1);
}

// The printable documents may be the first to need the cache folder.
TEST_F(StoreAccess, ADocumentWrittenFirstMakesThePrivateCacheFolder) {
  std::string doc = commands::write_cache_document(app, commands::kReportFileName, "<p>report</p>");
  EXPECT_EQ(mode_of(app.paths.cache_dir), "0700");
  EXPECT_EQ(mode_of(doc), "0600");
}

}  // namespace
}  // namespace bc
