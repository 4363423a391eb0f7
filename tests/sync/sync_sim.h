// Installations that share one sync folder, in one process: each has its own
// database, data directory, device id and sync lock, and changes its data
// through the real command table.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "util/ids.h"
#include "support/fake_keychain.h"
#include "support/skewed_sqlite_clock.h"
#include "support/test_app.h"
#include "util/json.h"

namespace bc::test {

// Canonical version-4 ids, distinct per installation and reproducible.
class InstallIds final : public IdSource {
 public:
  explicit InstallIds(unsigned install) : install_(install) {}
  std::string new_id() override {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-0000-4000-8000-%012llx", install_,
                  static_cast<unsigned long long>(++n_));
    return buf;
  }

 private:
  unsigned install_;
  uint64_t n_ = 0;
};

// The synced state of one installation: every row of the three tables with
// all columns, and every tombstone.
struct SyncedState {
  std::map<std::string, std::string> projects, entries, rules;  // id -> row
  std::map<std::pair<std::string, std::string>, std::string> tombstones;
  bool operator==(const SyncedState&) const = default;
};

class Install {
 public:
  // The clock comes first: the database is opened with it.
  Install(unsigned n, const std::filesystem::path& folder)
      : clock_(std::make_unique<SkewedSqliteClock>()),
        app_(std::make_unique<TestApp>(
            TestAppOptions{.seed = true, .sqlite_vfs = clock_->vfs_name().c_str()})),
        ids_(n) {
    app().ids = &ids_;
    app().keychain = &keychain_;
    join(folder);
  }

  AppState& app() { return app_->app; }
  TestApp& t() { return *app_; }
  FakeKeychain& keychain() { return keychain_; }
  // The clock of this installation's change stamps.
  SkewedSqliteClock& stamp_clock() { return *clock_; }

  void join(const std::filesystem::path& folder) {
    Json args = {{"folder", folder.string()}};
    Answer a = call("set_sync_folder", args);
    ASSERT_TRUE(a.ok) << a.body;
  }

  Answer call(std::string_view name, const Json& args) { return app_->call(name, dump_compact(args)); }

  Answer sync(const std::string& passphrase) {
    return call("sync_now", Json{{"passphrase", passphrase}});
  }

  std::vector<std::string> ids_of(const std::string& table) {
    std::vector<std::string> out;
    app().db->with([&](sqlite::Conn& c) {
      sqlite::Stmt s(c, "SELECT id FROM " + table + " ORDER BY id");
      while (s.step()) out.push_back(s.text(0));
    });
    return out;
  }

  SyncedState state() {
    SyncedState st;
    app().db->with([&](sqlite::Conn& c) {
      auto rows = [&](const char* sql, std::map<std::string, std::string>& out) {
        sqlite::Stmt s(c, sql);
        while (s.step()) {
          Json row = Json::array();
          int n = sqlite3_column_count(s.raw());
          for (int i = 1; i < n; ++i) {
            switch (s.type(i)) {
              case SQLITE_NULL: row.push_back(nullptr); break;
              case SQLITE_INTEGER: row.push_back(s.int64(i)); break;
              case SQLITE_FLOAT: row.push_back(s.real(i)); break;
              default: row.push_back(s.text(i));
            }
          }
          out[s.text(0)] = dump_compact(row);
        }
      };
      rows("SELECT id, name, client, color, hourly_rate, budget_hours, budget_period, archived, "
           "created_at, updated_at FROM projects",
           st.projects);
      rows("SELECT id, project_id, description, start, end, billable, tags, created_at, updated_at "
           "FROM time_entries",
           st.entries);
      rows("SELECT id, match_type, pattern, project_id, created_at, updated_at FROM assignment_rules",
           st.rules);
      sqlite::Stmt tomb(c, "SELECT entity, id, deleted_at FROM tombstones");
      while (tomb.step()) st.tombstones[{tomb.text(0), tomb.text(1)}] = tomb.text(2);
    });
    return st;
  }

  // Foreign-key violations and ids that are both live and tombstoned.
  std::vector<std::string> integrity_faults() {
    std::vector<std::string> out;
    app().db->with([&](sqlite::Conn& c) {
      sqlite::Stmt fk(c, "PRAGMA foreign_key_check");
      while (fk.step()) out.push_back("foreign key: " + fk.text(0) + " rowid " + fk.text(1));
      sqlite::Stmt on(c, "PRAGMA foreign_keys");
      if (!on.step() || on.int64(0) != 1) out.push_back("foreign keys are off");
      for (const char* t : {"projects", "time_entries", "assignment_rules"}) {
        sqlite::Stmt both(c, std::string("SELECT id FROM ") + t +
                                 " WHERE id IN (SELECT id FROM tombstones WHERE entity = ?1)");
        both.bind(1, t);
        while (both.step()) out.push_back(std::string("live and tombstoned: ") + t + " " + both.text(0));
      }
    });
    return out;
  }

 private:
  std::unique_ptr<SkewedSqliteClock> clock_;
  std::unique_ptr<TestApp> app_;
  InstallIds ids_;
  FakeKeychain keychain_;
};

// Trigger stamps come from SQLite's own clock in milliseconds: a short pause
// keeps two changes from sharing a stamp.
inline void next_millisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

}  // namespace bc::test
