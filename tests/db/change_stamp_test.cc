// Change stamps of the synced tables never go backwards for a record, even
// when the record carries a stamp from a clock ahead of this one.
#include <gtest/gtest.h>

#include "db/schema.h"
#include "support/test_app.h"

namespace bc::db {
namespace {

using test::TestApp;

constexpr const char* kAhead = "2999-01-01T00:00:00.000Z";
constexpr const char* kAheadNext = "2999-01-01T00:00:00.001Z";

std::string now_text(TestApp& t) { return *t.query_text("SELECT strftime('%Y-%m-%dT%H:%M:%fZ','now')"); }

TEST(ChangeStamps, AreLaterThanTheRecordsPreviousStamp) {
  struct Case {
    const char* name;
    const char* table;
    const char* insert;  // a row with id 'x' and updated_at ?STAMP
    const char* change;
  } cases[] = {
      {"project rename", "projects",
       "INSERT INTO projects (id, name, created_at, updated_at) VALUES ('x', 'a', 'c', '?STAMP')",
       "UPDATE projects SET name = 'b' WHERE id = 'x'"},
      {"entry stop", "time_entries",
       "INSERT INTO time_entries (id, start, created_at, updated_at) VALUES ('x', 's', 'c', '?STAMP')",
       "UPDATE time_entries SET end = 'e' WHERE id = 'x'"},
      {"rule re-pointed", "assignment_rules",
       "INSERT INTO projects (id, name, created_at) VALUES ('p', 'p', 'c');"
       "INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at, updated_at) "
       "VALUES ('x', 'app', 'A', 'p', 'c', '?STAMP')",
       "UPDATE assignment_rules SET pattern = 'B' WHERE id = 'x'"},
  };
  for (const Case& c : cases) {
    for (const std::string& old : {std::string(kAhead), std::string("2001-01-01T00:00:00.000Z"),
                                  std::string("not a time")}) {
      SCOPED_TRACE(std::string(c.name) + " over " + old);
      TestApp t;
      std::string insert = c.insert;
      insert.replace(insert.find("?STAMP"), 6, old);
      t.exec(insert);
      const std::string before = now_text(t);
      t.exec(c.change);
      std::string stamp = *t.query_text(std::string("SELECT updated_at FROM ") + c.table + " WHERE id = 'x'");
      if (old == kAhead) {
        EXPECT_EQ(stamp, kAheadNext);
      } else {
        EXPECT_GE(stamp, before) << "the current time";
        EXPECT_EQ(stamp.size(), 24u);
      }

      t.exec(std::string("UPDATE ") + c.table + " SET updated_at = '" + kAhead + "' WHERE id = 'x'");
      t.exec(std::string("DELETE FROM ") + c.table + " WHERE id = 'x'");
      EXPECT_EQ(t.query_text(std::string("SELECT deleted_at FROM tombstones WHERE entity = '") + c.table +
                             "' AND id = 'x'"),
                kAheadNext)
          << "the deletion follows the row's last stamp";
    }
  }
}

TEST(ChangeStamps, ARowBackUnderADeletedIdFollowsItsTombstone) {
  TestApp t;
  t.exec(std::string("INSERT INTO tombstones VALUES ('projects', 'x', '") + kAhead + "')");
  t.exec("INSERT INTO projects (id, name, created_at) VALUES ('x', 'back', 'c')");
  EXPECT_EQ(t.query_text("SELECT updated_at FROM projects WHERE id = 'x'"), kAheadNext);
  // Without a tombstone: the current time.
  const std::string before = now_text(t);
  t.exec("INSERT INTO projects (id, name, created_at) VALUES ('y', 'new', 'c')");
  EXPECT_GE(*t.query_text("SELECT updated_at FROM projects WHERE id = 'y'"), before);
}

TEST(ChangeStamps, TriggersOfAnOlderDefinitionAreReplacedOnce) {
  TestApp t;
  t.exec("DROP TRIGGER projects_sync_upd;"
         "CREATE TRIGGER projects_sync_upd AFTER UPDATE ON projects FOR EACH ROW "
         "WHEN NEW.updated_at = OLD.updated_at BEGIN UPDATE projects SET updated_at = "
         "strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE rowid = NEW.rowid; END;");
  const std::string all = "SELECT group_concat(name || sql, '|') FROM sqlite_master WHERE type = 'trigger'";
  t.db().with([](sqlite::Conn& c) { init(c); });
  const std::string upgraded = *t.query_text(all);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%_sync_%'"), 9);
  EXPECT_NE(t.query_text("SELECT sql FROM sqlite_master WHERE name = 'projects_sync_upd'")->find("+0.001 seconds"),
            std::string::npos);
  t.db().with([](sqlite::Conn& c) { init(c); });
  EXPECT_EQ(t.query_text(all), upgraded);

  t.exec(std::string("INSERT INTO projects (id, name, created_at, updated_at) VALUES ('x', 'a', 'c', '") + kAhead + "')");
  t.exec("UPDATE projects SET name = 'b' WHERE id = 'x'");
  EXPECT_EQ(t.query_text("SELECT updated_at FROM projects WHERE id = 'x'"), kAheadNext);
}

}  // namespace
}  // namespace bc::db
