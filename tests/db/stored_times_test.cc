// Times that earlier versions stored from sync files and backups as they
// came, put right when the store is opened.
#include <gtest/gtest.h>

#include <iostream>

#include "app/startup.h"
#include "db/sqlite.h"
#include "support/test_app.h"
#include "sync/merge.h"

namespace bc {
namespace {

using test::TestApp;

// The store as the next start opens it, beside the connection t holds.
struct Reopened {
  explicit Reopened(TestApp& t) {
    app.paths = t.app.paths;
    StartupError err;
    ok = open_store(app, err, std::cerr);
    EXPECT_TRUE(ok) << err.line();
  }
  std::string text(const std::string& sql) {
    return app.db->with([&](sqlite::Conn& c) {
      sqlite::Stmt s(c, sql);
      return s.step() ? s.opt_text(0).value_or("NULL") : "(no row)";
    });
  }
  AppState app;
  bool ok = false;
};

void store_odd_rows(TestApp& t) {
  t.exec(R"sql(
    INSERT INTO projects (id, name, color, archived, created_at, updated_at)
    VALUES ('p', 'P', '#fff', 0, '2024-05-01T12:00:00+02:00', '2024-05-01T10:00:00.000Z');
    INSERT INTO time_entries (id, project_id, description, start, end, created_at, updated_at)
    VALUES ('offset', 'p', '', '2026-12-17T12:01:46-05:00', NULL, '2026-12-17T17:01:46Z',
            '2026-12-17T12:01:46.5-05:00'),
           ('unreadable', NULL, '', '2024-05-01T08:00:00.000Z', '0000-00-00',
            '2024-05-01T08:00:00.000Z', '2024-05-01T08:00:00.000Z'),
           ('sound', NULL, '', '2024-05-01T08:00:00.000Z', '2024-05-01T09:00:00.000Z',
            '2024-05-01T08:00:00.000Z', '2024-05-01T09:00:00.000Z');
    INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at, updated_at)
    VALUES ('r', 'app', 'Editor', 'p', '2024-05-01 10:00:00Z', '2024-05-01T10:00:00.000Z');
    INSERT INTO activity_segments (id, app, detail, start, end, created_at)
    VALUES ('a', 'Editor', NULL, '2024-05-01T10:00:00+00:00', '2016-12-31T23:59:60Z',
            '2024-05-01T10:00:00.000Z');
    DELETE FROM tombstones;
    INSERT INTO tombstones VALUES
      ('time_entries', 'z', 'zzzz'), ('time_entries', 'tilde', '~'),
      ('time_entries', 'nines', '9999-99-99'), ('projects', 'feb30', '2024-02-30T00:00:00.000Z'),
      ('projects', 'offset', '2024-05-01T12:00:00+02:00'),
      ('assignment_rules', 'sound', '2024-05-01T10:00:00.000Z');
  )sql");
}

TEST(StoredTimes, TheStartPutsThemInTheOneFormAndDropsUnreadableDeletions) {
  TestApp t;
  store_odd_rows(t);
  Reopened r(t);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.text("SELECT group_concat(entity || ' ' || id || ' ' || deleted_at, '; ') FROM "
                   "(SELECT * FROM tombstones ORDER BY entity, id)"),
            "assignment_rules sound 2024-05-01T10:00:00.000Z; projects offset 2024-05-01T10:00:00.000Z");
  EXPECT_EQ(r.text("SELECT created_at || ' ' || updated_at FROM projects WHERE id = 'p'"),
            "2024-05-01T10:00:00.000Z 2024-05-01T10:00:00.000Z");
  EXPECT_EQ(r.text("SELECT start || ' ' || created_at || ' ' || updated_at FROM time_entries "
                   "WHERE id = 'offset'"),
            "2026-12-17T17:01:46.000Z 2026-12-17T17:01:46.000Z 2026-12-17T17:01:46.500Z");
  EXPECT_EQ(r.text("SELECT end FROM time_entries WHERE id = 'offset'"), "NULL");
  // A time that does not read is the interface's to show; it stays.
  EXPECT_EQ(r.text("SELECT end || ' ' || updated_at FROM time_entries WHERE id = 'unreadable'"),
            "0000-00-00 2024-05-01T08:00:00.000Z");
  EXPECT_EQ(r.text("SELECT updated_at FROM time_entries WHERE id = 'sound'"), "2024-05-01T09:00:00.000Z");
  EXPECT_EQ(r.text("SELECT created_at || ' ' || updated_at FROM assignment_rules"),
            "2024-05-01T10:00:00.000Z 2024-05-01T10:00:00.000Z");
  EXPECT_EQ(r.text("SELECT start || ' ' || end FROM activity_segments"),
            "2024-05-01T10:00:00.000Z 2017-01-01T00:00:00.000Z");

  // A second start finds nothing to do.
  Reopened again(t);
  EXPECT_EQ(again.text("SELECT total_changes()"), "0");
}

// A record an unreadable deletion hid comes back from a peer.
TEST(StoredTimes, ARecordHiddenByAnUnreadableDeletionComesBackFromAPeer) {
  TestApp t;
  t.exec("INSERT INTO tombstones VALUES ('time_entries', 'e', 'zzzz')");
  Reopened r(t);
  ASSERT_TRUE(r.ok);
  sync::SyncPayload peer;
  peer.version = 1;
  sync::SEntry e;
  e.id = "e";
  e.start = "2024-05-01T08:00:00.000Z";
  e.end = "2024-05-01T09:00:00.000Z";
  e.created_at = e.updated_at = "2024-05-01T09:00:00.000Z";
  peer.entries.push_back(e);
  r.app.db->with([&](sqlite::Conn& c) { sync::merge_payloads(c, {peer}); });
  EXPECT_EQ(r.text("SELECT id FROM time_entries"), "e");
  EXPECT_EQ(r.text("SELECT COUNT(*) FROM tombstones"), "0");
}

}  // namespace
}  // namespace bc
