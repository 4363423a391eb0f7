#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "util/ids.h"
#include "backup/backup_commands.h"
#include "backup/backup_data.h"
#include "backup/container.h"
#include "backup/gather.h"
#include "db/sqlite.h"
#include "support/file_text.h"
#include "support/test_app.h"
#include "time/timestamp.h"

namespace bc::backup {
namespace {

namespace fs = std::filesystem;
using test::TestApp;

const char* kPass = "correct horse";

using test::slurp;

void spit(const fs::path& p, std::string_view data) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string args(const fs::path& path, std::string_view pass) {
  return Json{{"path", path.string()}, {"passphrase", pass}}.dump();
}

// A database with every kind of row and every optional field both set and
// empty.
void fill(TestApp& t) {
  t.exec(R"sql(
    INSERT INTO projects (id, name, client, color, hourly_rate, budget_hours, budget_period,
                          archived, created_at)
    VALUES ('p1', 'Site', 'Acme', '#ff0000', 95.5, 40, 'month', 0, '2024-01-01T00:00:00.000Z'),
           ('p2', 'Old', NULL, '#00ff00', NULL, NULL, NULL, 1, '2024-01-02T00:00:00.000Z');
    INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, created_at)
    VALUES ('e1', 'p1', 'Design "hero" \ 😀', '2024-02-01T09:00:00.000Z',
            '2024-02-01T10:30:00.000Z', 1, 'client,dev', '2024-02-01T09:00:00.000Z'),
           ('e2', NULL, '', '2024-02-02T09:00:00.000Z', '2024-02-02T09:10:00.000Z', 0, '',
            '2024-02-02T09:00:00.000Z'),
           ('e3', 'p2', 'running', '2024-02-03T09:00:00.000Z', NULL, 1, '',
            '2024-02-03T09:00:00.000Z');
    INSERT INTO activity_segments (id, app, detail, start, end, created_at)
    VALUES ('a1', 'Firefox', 'github.com', '2024-02-01T09:00:00.000Z', '2024-02-01T09:05:00.000Z',
            '2024-02-01T09:00:00.000Z'),
           ('a2', 'Terminal', NULL, '2024-02-01T09:05:00.000Z', '2024-02-01T09:06:00.000Z',
            '2024-02-01T09:05:00.000Z');
    INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at)
    VALUES ('r1', 'app', 'Terminal', 'p1', '2024-01-05T00:00:00.000Z'),
           ('r2', 'domain', 'github.com', 'p2', '2024-01-05T00:00:00.000Z');
    INSERT INTO meta (key, value) VALUES ('auto_tracking', 'on'), ('browser_detail', 'off'),
           ('sync_auto', 'on'), ('sync_folder', '/tmp/sync'), ('sync_last', '2024-02-01T00:00:00.000Z');
    INSERT INTO invoices (id, number, client, currency, issue_date, from_ts, to_ts, subtotal,
                          tax_rate, tax_amount, total, lines_json, created_at)
    VALUES ('i1', 'INV-1', 'Acme', 'EUR', '2024-02-05', 'a', 'b', 1, 0, 0, 1, '[]', 'c');
    INSERT INTO client_billing (client, details) VALUES ('Acme', 'Street 1');
    INSERT INTO team_members (id, member, from_ts, to_ts, total_seconds, total_amount,
                              entries_json, imported_at)
    VALUES ('t1', 'Ann', 'a', 'b', 60, 1.5, '[]', 'c');
  )sql");
}

// The five tables as the backup sees them, plus what a restore must keep.
std::string data_text(TestApp& t) {
  return t.db().with([](sqlite::Conn& c) {
    BackupWriter w;
    gather(c, w);
    return std::string(w.finish());
  });
}

std::string kept_text(TestApp& t) {
  std::string out;
  for (const char* q : {"SELECT group_concat(id || number || client, ';') FROM invoices",
                        "SELECT group_concat(client || details, ';') FROM client_billing",
                        "SELECT group_concat(id || member, ';') FROM team_members"}) {
    out += t.query_text(q).value_or("-") + "|";
  }
  return out;
}

// Seals a hand-written plaintext as a backup file.
fs::path sealed_file(TestApp& t, std::string_view plain, const char* name = "crafted.bcbackup") {
  fs::path p = t.dir.path() / name;
  spit(p, encrypt(plain, kPass));
  return p;
}

std::string minimal(std::string_view meta = "[]", std::string_view entries = "[]") {
  return std::string(R"({"version":1,"projects":[{"id":"p9","name":"N","client":null,"color":"#000",)"
                     R"("hourly_rate":null,"budget_hours":null,"budget_period":null,"archived":false,)"
                     R"("created_at":"2024-01-01T00:00:00.000Z"}],"entries":)") +
         std::string(entries) + R"(,"activity":[],"rules":[],"meta":)" + std::string(meta) + "}";
}

TEST(BackupCommands, RoundTripGivesTheSameRows) {
  TestApp t;
  fill(t);
  const std::string before = data_text(t);
  const std::string kept = kept_text(t);
  const std::string old_device = t.query_text("SELECT value FROM meta WHERE key='device_id'").value();
  fs::path file = t.dir.path() / "b.bcbackup";
  ASSERT_TRUE(t.call("export_backup", args(file, kPass)).ok);

  // Change everything, then bring it back.
  t.exec("DELETE FROM assignment_rules; DELETE FROM time_entries WHERE id='e1';"
         "UPDATE projects SET name='Renamed' WHERE id='p1';"
         "INSERT INTO activity_segments (id, app, start, end, created_at) VALUES ('a9','X','1','2','3');"
         "INSERT INTO meta (key, value) VALUES ('extra', 'x');");
  const std::string restore_time = format_ts(SystemClock().now());
  Answer a = t.call("import_backup", args(file, kPass));
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, "null");

  EXPECT_EQ(data_text(t), before);
  EXPECT_EQ(kept_text(t), kept);
  EXPECT_EQ(t.query_int("SELECT count(*) FROM meta WHERE key IN ('sync_folder','sync_last')"), 0);
  EXPECT_EQ(t.query_text("SELECT value FROM meta WHERE key='sync_auto'"), "on");
  std::string device = t.query_text("SELECT value FROM meta WHERE key='device_id'").value();
  EXPECT_NE(device, old_device);
  EXPECT_TRUE(is_canonical_uuid_v4(device));
  EXPECT_TRUE(t.app.auto_tracking->load());
  EXPECT_FALSE(t.app.domain_detail->load());
  // The running entry is running again; every restored row is stamped now.
  EXPECT_EQ(t.query_text("SELECT id FROM time_entries WHERE end IS NULL"), "e3");
  for (const char* table : {"projects", "time_entries", "assignment_rules"}) {
    EXPECT_EQ(t.query_int(std::string("SELECT count(*) FROM ") + table +
                          " WHERE updated_at IS NULL OR updated_at < '" + restore_time + "'"),
              0)
        << table;
  }
}

TEST(BackupCommands, ExportHoldsCompactJsonOfTheDataOnly) {
  TestApp t;
  t.exec("INSERT INTO projects (id, name, color, archived, created_at) "
         "VALUES ('p1', 'General', '#6366f1', 0, '2024-01-01T00:00:00.000Z');");
  fs::path file = t.dir.path() / "b.bcbackup";
  ASSERT_TRUE(t.call("export_backup", args(file, kPass)).ok);
  EXPECT_EQ(decrypt(slurp(file), kPass),
            R"({"version":1,"projects":[{"id":"p1","name":"General","client":null,)"
            R"("color":"#6366f1","hourly_rate":null,"budget_hours":null,"budget_period":null,)"
            R"("archived":false,"created_at":"2024-01-01T00:00:00.000Z"}],"entries":[],)"
            R"("activity":[],"rules":[],"meta":[]})");
}

TEST(BackupCommands, TwoExportsDifferInBytesAndOpenToTheSamePlaintext) {
  TestApp t;
  fill(t);
  fs::path a = t.dir.path() / "a.bcbackup", b = t.dir.path() / "b.bcbackup";
  ASSERT_TRUE(t.call("export_backup", args(a, kPass)).ok);
  ASSERT_TRUE(t.call("export_backup", args(b, kPass)).ok);
  EXPECT_NE(slurp(a), slurp(b));
  EXPECT_EQ(decrypt(slurp(a), kPass), decrypt(slurp(b), kPass));
}

TEST(BackupCommands, PassphraseLengthCountsCharactersNotBytes) {
  TestApp t;
  fs::path file = t.dir.path() / "b.bcbackup";
  const std::string seven_emoji = "😀😀😀😀😀😀😀";  // 28 bytes
  Answer a = t.call("export_backup", args(file, seven_emoji));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "Passphrase must be at least 8 characters.");
  EXPECT_EQ(t.call("export_backup", args(file, "1234567")).body,
            "Passphrase must be at least 8 characters.");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(t.call("export_backup", args(file, "12345678")).ok);
  EXPECT_TRUE(t.call("export_backup", args(file, "😀😀😀😀😀😀😀😀")).ok);
}

TEST(BackupCommands, ExportReplacesAnEarlierFileWholeAndKeepsItOnFailure) {
  TestApp t;
  fill(t);
  fs::path file = t.dir.path() / "b.bcbackup";
  spit(file, std::string(1 << 20, 'x'));  // an older, longer file
  ASSERT_TRUE(t.call("export_backup", args(file, kPass)).ok);
  const std::string first = slurp(file);
  EXPECT_EQ(decrypt(first, kPass), data_text(t));

  // A row that does not read fails the export; the earlier backup stays.
  t.exec("UPDATE projects SET archived = 'yes' WHERE id = 'p2'");
  Answer a = t.call("export_backup", args(file, kPass));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "Invalid column type Text at index: 7, name: archived");
  EXPECT_EQ(slurp(file), first);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.path()), fs::directory_iterator()), 3);
}

// A backup of many pieces reads back as the whole text; a row that fails
// after pieces were written leaves the earlier backup and no temporary file.
TEST(BackupCommands, ALargeExportIsWholeAndALateFailureLeavesNothing) {
  TestApp t;
  fill(t);
  t.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "INSERT INTO time_entries (id, project_id, description, start, end, created_at) "
         "SELECT 'big' || i, NULL, 'A description long enough to fill several pieces of text, \u00e9 "
         "and \"quotes\" ' || i, '2024-01-01T00:00:00.000Z', '2024-01-01T01:00:00.000Z', 'c' FROM n;"
         "INSERT INTO activity_segments (id, app, start, end, created_at) "
         "VALUES ('late', 'Editor', 'a', 'b', 'c');");
  fs::path file = t.dir.path() / "b.bcbackup";
  ASSERT_TRUE(t.call("export_backup", args(file, kPass)).ok);
  const std::string first = slurp(file);
  ASSERT_GT(first.size(), size_t{3} << 20);
  EXPECT_TRUE(decrypt(first, kPass) == data_text(t)) << "the pieces do not make the whole text";

  t.exec("UPDATE activity_segments SET start = x'00' WHERE id = 'late'");
  Answer a = t.call("export_backup", args(file, kPass));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "Invalid column type Blob at index: 3, name: start");
  EXPECT_TRUE(slurp(file) == first) << "the earlier backup changed";
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.path()), fs::directory_iterator()), 3);
}

TEST(BackupCommands, ExportThatFailsWhileWritingKeepsTheEarlierBackup) {
  TestApp t;
  fill(t);
  fs::path file = t.dir.path() / "b.bcbackup";
  ASSERT_TRUE(t.call("export_backup", args(file, kPass)).ok);
  const std::string earlier = slurp(file);
  // Enough data that the next backup cannot be written under the file size
  // limit set below.
  t.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO activity_segments (id, app, start, end, created_at) "
         "SELECT 'seg' || i, 'Some application', 'start', 'end', 'created' FROM n;");

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Answer a = t.call("export_backup", args(file, kPass));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, file.string() + ": File too large (os error 27)");
  EXPECT_EQ(slurp(file), earlier);
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.path()), fs::directory_iterator()), 3);
}

TEST(BackupCommands, RestoreRemovesTombstonesOfReinsertedIdsOnly) {
  TestApp t;
  fill(t);
  fs::path file = t.dir.path() / "b.bcbackup";
  ASSERT_TRUE(t.call("export_backup", args(file, kPass)).ok);
  // Rows the backup does not hold, and an old tombstone of an id it does.
  t.exec("INSERT INTO projects (id, name, color, archived, created_at) "
         "VALUES ('p-new', 'New', '#fff', 0, 'x');"
         "INSERT INTO time_entries (id, description, start, created_at) "
         "VALUES ('e-new', '', 'x', 'x');"
         "INSERT INTO tombstones VALUES ('time_entries', 'e-gone', '2024-01-01T00:00:00.000Z');"
         "DELETE FROM assignment_rules WHERE id = 'r1';");
  ASSERT_EQ(t.query_int("SELECT count(*) FROM tombstones WHERE id = 'r1'"), 1);

  ASSERT_TRUE(t.call("import_backup", args(file, kPass)).ok);
  EXPECT_EQ(t.query_text("SELECT group_concat(entity || ':' || id, ' ') FROM "
                         "(SELECT * FROM tombstones ORDER BY entity, id)"),
            "projects:p-new time_entries:e-gone time_entries:e-new");
  // No restored row is both present and tombstoned.
  EXPECT_EQ(t.query_int("SELECT count(*) FROM tombstones t WHERE "
                        "EXISTS (SELECT 1 FROM projects WHERE id = t.id) OR "
                        "EXISTS (SELECT 1 FROM time_entries WHERE id = t.id) OR "
                        "EXISTS (SELECT 1 FROM assignment_rules WHERE id = t.id)"),
            0);
}

// The id names this installation's own file in the sync folder: one taken
// from a file could be another installation's, and the two would then
// overwrite one file for ever.
TEST(BackupCommands, RestoreNeverTakesTheDeviceIdOfTheFile) {
  for (const std::string value : {"0b9c4b8e-3f6a-4d2e-9a7b-1c2d3e4f5a6b", "../../etc/x", ""}) {
    SCOPED_TRACE(value);
    TestApp t;
    const std::string before = t.query_text("SELECT value FROM meta WHERE key='device_id'").value();
    fs::path file = sealed_file(t, minimal(Json::array({Json::array({"device_id", value})}).dump()));
    ASSERT_TRUE(t.call("import_backup", args(file, kPass)).ok);
    std::string device = t.query_text("SELECT value FROM meta WHERE key='device_id'").value();
    EXPECT_TRUE(is_canonical_uuid_v4(device));
    EXPECT_NE(device, value);
    EXPECT_NE(device, before);
  }
}

// One unreadable time would blank every window that draws the record, and
// one such row must not make the whole backup useless: the record is passed
// over, as the sync merge passes it over, and the rest is restored.
TEST(BackupCommands, ARecordWithAnUnreadableTimeIsPassedOverAndTheRestRestored) {
  const std::string ok = "2024-02-01T09:00:00.000Z";
  auto entry = [&](std::string start, std::string end, std::string created) {
    return R"([{"id":"e1","description":"","start":")" + start + R"(","end":)" + end +
           R"(,"created_at":")" + created + R"("},{"id":"e2","description":"","start":")" + ok +
           R"(","end":null,"created_at":")" + ok + R"("}])";
  };
  auto segment = [&](std::string start, std::string end, std::string created) {
    return std::string(R"({"version":1,"projects":[],"entries":[],"activity":[["a1","Terminal",null,")") +
           start + R"(",")" + end + R"(",")" + created + R"("],["a2","Terminal",null,")" + ok + R"(",")" +
           ok + R"(",")" + ok + R"("]],"rules":[],"meta":[]})";
  };
  // p1 is unreadable; the entry and rule on it, and p2 with its rule, are sound.
  auto project = [&](std::string created, std::string rule_created) {
    return std::string(R"({"version":1,"projects":[{"id":"p1","name":"N","color":"#000","archived":false,)") +
           R"("created_at":")" + created + R"("},{"id":"p2","name":"M","color":"#000","archived":false,)" +
           R"("created_at":")" + ok + R"("}],"entries":[{"id":"e1","project_id":"p1","description":"",)" +
           R"("start":")" + ok + R"(","end":null,"created_at":")" + ok + R"("}],"activity":[],)" +
           R"("rules":[{"id":"r1","match_type":"app","pattern":"X","project_id":"p1","created_at":")" + ok +
           R"("},{"id":"r2","match_type":"app","pattern":"Y","project_id":"p2","created_at":")" +
           rule_created + R"("}],"meta":[]})";
  };
  struct Case {
    const char* name;
    std::string plain;
    const char* query;
    const char* left;
  } cases[] = {
      {"entry start", minimal("[]", entry("0000-00-00", "null", ok)), "SELECT group_concat(id) FROM time_entries", "e2"},
      {"entry end", minimal("[]", entry(ok, "\"0000-00-00\"", ok)), "SELECT group_concat(id) FROM time_entries", "e2"},
      {"entry created_at", minimal("[]", entry(ok, "null", "yesterday")), "SELECT group_concat(id) FROM time_entries", "e2"},
      {"segment start", segment("", ok, ok), "SELECT group_concat(id) FROM activity_segments", "a2"},
      {"segment end", segment(ok, "2024-02-30T25:00:00.000Z", ok), "SELECT group_concat(id) FROM activity_segments", "a2"},
      {"segment created_at", segment(ok, ok, "c"), "SELECT group_concat(id) FROM activity_segments", "a2"},
      {"rule created_at", project(ok, "c"), "SELECT group_concat(id) FROM assignment_rules", "r1"},
      // The entry on the project stays, without one; a rule needs its project.
      {"project created_at", project("0000-00-00", ok),
       "SELECT group_concat(p.id) || ' ' || (SELECT group_concat(id || ':' || COALESCE(project_id, '-')) "
       "FROM time_entries) || ' ' || (SELECT group_concat(id) FROM assignment_rules) FROM projects p",
       "p2 e1:- r2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    fill(t);
    const std::string before = data_text(t);
    Answer a = t.call("import_backup", args(sealed_file(t, c.plain), kPass));
    ASSERT_TRUE(a.ok) << a.body;
    EXPECT_EQ(t.query_text(c.query), c.left);
    EXPECT_EQ(slurp(t.app.paths.data_dir / kSnapshotFileName), before);
  }
}

// A backup this installation writes always restores, whatever odd row it
// holds; times that came in another form are stored in the one form.
TEST(BackupCommands, AnOwnBackupWithAnUnreadableRowRestoresEverythingElse) {
  TestApp t;
  fill(t);
  t.exec("UPDATE time_entries SET end = '0000-00-00' WHERE id = 'e2';"
         "UPDATE time_entries SET start = '2024-02-01T10:00:00+01:00' WHERE id = 'e1';"
         "UPDATE activity_segments SET end = '2024-02-01 09:05:00.25Z' WHERE id = 'a1';");
  fs::path file = t.dir.path() / "b.bcbackup";
  ASSERT_TRUE(t.call("export_backup", args(file, kPass)).ok);

  TestApp fresh;
  Answer a = fresh.call("import_backup", args(file, kPass));
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(fresh.query_text("SELECT group_concat(id) FROM (SELECT id FROM projects ORDER BY id)"), "p1,p2");
  EXPECT_EQ(fresh.query_text("SELECT group_concat(id) FROM (SELECT id FROM time_entries ORDER BY id)"), "e1,e3");
  EXPECT_EQ(fresh.query_text("SELECT group_concat(id) FROM (SELECT id FROM activity_segments ORDER BY id)"), "a1,a2");
  EXPECT_EQ(fresh.query_text("SELECT group_concat(id) FROM (SELECT id FROM assignment_rules ORDER BY id)"), "r1,r2");
  EXPECT_EQ(fresh.query_text("SELECT start FROM time_entries WHERE id = 'e1'"), "2024-02-01T09:00:00.000Z");
  EXPECT_EQ(fresh.query_text("SELECT end FROM activity_segments WHERE id = 'a1'"), "2024-02-01T09:05:00.250Z");
}

TEST(BackupCommands, SwitchesFollowTheBackupExactly) {
  struct Case {
    const char* meta;
    bool tracking, detail;
  };
  for (const Case& k : std::vector<Case>{
           {R"([["auto_tracking","on"],["browser_detail","on"]])", true, true},
           {R"([["auto_tracking","On"]])", false, false},
           {R"([["browser_detail","on"]])", false, true},
           {"[]", false, false}}) {
    SCOPED_TRACE(k.meta);
    TestApp t({.auto_tracking = true, .domain_detail = true});
    ASSERT_TRUE(t.call("import_backup", args(sealed_file(t, minimal(k.meta)), kPass)).ok);
    EXPECT_EQ(t.app.auto_tracking->load(), k.tracking);
    EXPECT_EQ(t.app.domain_detail->load(), k.detail);
  }
}

TEST(BackupCommands, EntryDefaultsWhenBillableAndTagsAreAbsent) {
  TestApp t;
  fs::path file = sealed_file(
      t, minimal("[]", R"([{"id":"e1","description":"d","start":"2024-02-01T09:00:00.000Z",)"
                       R"("created_at":"2024-02-01T09:00:00.000Z",)"
                       R"("updated_at":"ignored","end":null}])"));
  ASSERT_TRUE(t.call("import_backup", args(file, kPass)).ok);
  EXPECT_EQ(t.query_text("SELECT billable || '|' || tags || '|' || ifnull(end, 'running') || '|' "
                         "|| ifnull(project_id, 'none') FROM time_entries"),
            "1||running|none");
}

TEST(BackupCommands, SafetyCopyHoldsTheDataAsItWas) {
  TestApp t;
  fill(t);
  const std::string before = data_text(t);
  ASSERT_TRUE(t.call("import_backup", args(sealed_file(t, minimal()), kPass)).ok);
  EXPECT_EQ(slurp(t.app.paths.data_dir / kSnapshotFileName), before);
  EXPECT_EQ(t.query_text("SELECT group_concat(id) FROM projects"), "p9");
}

TEST(BackupCommands, SafetyCopyFailureDoesNotStopTheRestore) {
  TestApp t;
  fill(t);
  fs::create_directories(t.app.paths.data_dir / kSnapshotFileName / "blocker");
  ASSERT_TRUE(t.call("import_backup", args(sealed_file(t, minimal()), kPass)).ok);
  EXPECT_EQ(t.query_text("SELECT group_concat(id) FROM projects"), "p9");
}

// A file never chooses the sync folder: with a passphrase in the keychain
// the background loop would otherwise send all data wherever it named.
TEST(BackupCommands, RestoreDropsTheSyncFolderAndLastSyncTheFileHolds) {
  TestApp t;
  t.exec("INSERT INTO meta (key, value) VALUES ('sync_folder', '/mine'), ('sync_last', 'mine')");
  fs::path file = sealed_file(
      t, minimal(R"([["sync_folder","/somewhere/else"],["sync_last","2024-01-01T00:00:00.000Z"],)"
                 R"(["sync_auto","on"],["auto_tracking","on"]])"));
  Answer a = t.call("import_backup", args(file, kPass));
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(t.query_int("SELECT count(*) FROM meta WHERE key IN ('sync_folder','sync_last')"), 0);
  EXPECT_EQ(t.query_text("SELECT value FROM meta WHERE key = 'sync_auto'"), "on");
  EXPECT_EQ(t.query_text("SELECT value FROM meta WHERE key = 'auto_tracking'"), "on");
}

TEST(BackupCommands, ExportFollowsALinkToTheFileItNames) {
  TestApp t;
  fill(t);
  const fs::path real = t.dir.path() / "real.bcbackup";
  const fs::path link = t.dir.path() / "link.bcbackup";
  spit(real, "older backup");
  fs::create_symlink(real, link);
  Answer a = t.call("export_backup", args(link, kPass));
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(decrypt(slurp(real), kPass), data_text(t));
}

// The unencrypted copy never stays behind half written: a leftover of an
// interrupted restore goes at the next start and at the next restore.
TEST(BackupCommands, APartialSafetyCopyIsRemoved) {
  TestApp t;
  const fs::path partial = t.app.paths.data_dir / ".pre-restore-snapshot.json.tmp";
  spit(partial, R"({"version":1,"projects":[{"id":"half)");
  remove_snapshot_leftover(t.app.paths.data_dir);
  EXPECT_FALSE(fs::exists(partial));

  spit(partial, R"({"version":1,"projects":[{"id":"half)");
  ASSERT_TRUE(t.call("import_backup", args(sealed_file(t, minimal()), kPass)).ok);
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_TRUE(fs::exists(t.app.paths.data_dir / kSnapshotFileName));
}

TEST(BackupCommands, RestoreWaitsForAWriterOnAnotherConnection) {
  TestApp t;
  fill(t);
  fs::path file = sealed_file(t, minimal());
  // The sampler's connection holds the write lock for a moment.
  sqlite::Conn other = sqlite::Conn::open(t.db_path().string());
  other.exec("BEGIN IMMEDIATE;"
             "INSERT INTO activity_segments (id, app, start, end, created_at) "
             "VALUES ('late', 'X', '1', '2', '3');");
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("COMMIT");
  });
  Answer a = t.call("import_backup", args(file, kPass));
  writer.join();
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(t.query_int("SELECT count(*) FROM activity_segments"), 0);
  EXPECT_EQ(t.query_text("SELECT group_concat(id) FROM projects"), "p9");
}

// Every way a restore or an export can fail: the one message, and no change
// to the data, the switches or the safety copy.
TEST(BackupCommands, FailureTable) {
  enum Kind { Import, Export };
  struct Case {
    const char* name;
    Kind kind;
    std::function<fs::path(TestApp&)> setup;  // gives the path
    std::string pass;
    std::string text;    // exact; a prefix when it ends with '*'; after the path when it starts with '*'
    bool snapshot;       // the safety copy was written before the failure
  };
  auto file_of = [](std::string plain) {
    return [plain](TestApp& t) { return sealed_file(t, plain); };
  };
  auto raw = [](std::string bytes) {
    return [bytes](TestApp& t) {
      fs::path p = t.dir.path() / "raw.bcbackup";
      spit(p, bytes);
      return p;
    };
  };
  auto exported = [](TestApp& t) {
    fs::path p = t.dir.path() / "good.bcbackup";
    EXPECT_TRUE(t.call("export_backup", args(p, kPass)).ok);
    return p;
  };
  auto damaged = [&](TestApp& t) {
    fs::path p = exported(t);
    std::string b = slurp(p);
    b[b.size() / 2] ^= 0x20;
    spit(p, b);
    return p;
  };
  auto poisoned = [&](TestApp& t) {
    fs::path p = exported(t);
    t.poison_db();
    return p;
  };
  const std::string entry_without_project =
      R"([{"id":"e1","project_id":"nope","description":"","start":"2024-02-01T09:00:00.000Z","end":null,)"
      R"("billable":true,"tags":"","created_at":"2024-02-01T09:00:00.000Z"}])";
  const std::string c = "2024-01-01T00:00:00.000Z";
  const std::string two_rules = std::string(R"({"version":1,"projects":[{"id":"p9","name":"N",)") +
                                R"("color":"#000","archived":false,"created_at":")" + c + R"("}],"entries":[],)"
                                R"("activity":[],"rules":[{"id":"r1","match_type":"app","pattern":"X",)"
                                R"("project_id":"p9","created_at":")" + c + R"("},{"id":"r2","match_type":"app",)"
                                R"("pattern":"X","project_id":"p9","created_at":")" + c + R"("}],"meta":[]})";
  std::string version2 = minimal();
  version2.replace(version2.find(":1,"), 3, ":2,");

  const std::vector<Case> cases = {
      {"missing file", Import, [](TestApp& t) { return t.dir.path() / "none"; }, kPass,
       "*: No such file or directory (os error 2)", false},
      {"larger than a restore can hold", Import,
       [](TestApp& t) {
         fs::path p = t.dir.path() / "huge.bcbackup";
         spit(p, "BCB1");
         fs::resize_file(p, kMaxBackupFileBytes + 1);  // sparse
         return p;
       },
       kPass,
       "That backup file is too large: " + std::to_string(kMaxBackupFileBytes + 1) +
           " bytes, at most " + std::to_string(kMaxBackupFileBytes) + " can be restored.",
       false},
      {"a directory", Import, [](TestApp& t) { return t.dir.path(); }, kPass, "not a regular file*",
       false},
      {"not a backup", Import, raw("hello, this is not a backup at all"), kPass, kNotABackup, false},
      {"too short", Import, raw("BCB1"), kPass, kNotABackup, false},
      {"wrong passphrase", Import, exported, "wrong passphrase", kWrongPassphrase, false},
      {"damaged file", Import, damaged, kPass, kWrongPassphrase, false},
      {"not JSON", Import, file_of("not json"), kPass, kInvalidContents, false},
      {"no activity", Import, file_of(R"({"version":1,"projects":[],"entries":[],"rules":[],"meta":[]})"),
       kPass, kInvalidContents, false},
      {"version as text", Import,
       file_of(R"({"version":"1","projects":[],"entries":[],"activity":[],"rules":[],"meta":[]})"),
       kPass, kInvalidContents, false},
      {"negative version", Import,
       file_of(R"({"version":-1,"projects":[],"entries":[],"activity":[],"rules":[],"meta":[]})"),
       kPass, kInvalidContents, false},
      {"version 2", Import, file_of(version2), kPass,
       "Unsupported backup version 2 (this app supports 1).", false},
      {"dangling project", Import, file_of(minimal("[]", entry_without_project)), kPass,
       "FOREIGN KEY constraint failed", true},
      {"duplicate rule pair", Import, file_of(two_rules), kPass,
       "UNIQUE constraint failed: assignment_rules.match_type, assignment_rules.pattern", true},
      {"duplicate meta key", Import, file_of(minimal(R"([["a","1"],["a","2"]])")), kPass,
       "UNIQUE constraint failed: meta.key", true},
      {"poisoned lock (import)", Import, poisoned, kPass, kPoisonedLock, false},
      {"poisoned lock (export)", Export,
       [](TestApp& t) {
         t.poison_db();
         return t.dir.path() / "out.bcbackup";
       },
       kPass, kPoisonedLock, false},
      {"short passphrase", Export, [](TestApp& t) { return t.dir.path() / "out.bcbackup"; },
       "short", "Passphrase must be at least 8 characters.", false},
      {"unwritable path", Export, [](TestApp& t) { return t.dir.path() / "no" / "such" / "dir"; },
       kPass, "*: No such file or directory (os error 2)", false},
      {"a link to a directory", Export,
       [](TestApp& t) {
         fs::create_symlink(t.dir.path(), t.dir.path() / "to-dir");
         return t.dir.path() / "to-dir";
       },
       kPass, "not a regular file: *", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestApp t({.auto_tracking = true, .domain_detail = false});
    fill(t);
    fs::path path = k.setup(t);
    const bool poisoned_db = t.db().poisoned();
    const std::string before = poisoned_db ? "" : data_text(t);
    const std::string device =
        poisoned_db ? "" : t.query_text("SELECT value FROM meta WHERE key='device_id'").value();
    const int64_t tombs = poisoned_db ? 0 : t.query_int("SELECT count(*) FROM tombstones");

    Answer a = t.call(k.kind == Import ? "import_backup" : "export_backup", args(path, k.pass));
    EXPECT_FALSE(a.ok);
    if (!k.text.empty() && k.text.front() == '*') {
      const std::string tail = k.text.substr(1);
      EXPECT_EQ(a.body, path.string() + tail);
    } else if (!k.text.empty() && k.text.back() == '*') {
      EXPECT_EQ(a.body.rfind(k.text.substr(0, k.text.size() - 1), 0), 0u) << a.body;
    } else {
      EXPECT_EQ(a.body, k.text);
    }
    EXPECT_TRUE(t.app.auto_tracking->load());
    EXPECT_FALSE(t.app.domain_detail->load());
    fs::path snap = t.app.paths.data_dir / kSnapshotFileName;
    EXPECT_EQ(fs::exists(snap), k.snapshot);
    if (!poisoned_db) {
      EXPECT_EQ(data_text(t), before);
      EXPECT_EQ(t.query_text("SELECT value FROM meta WHERE key='device_id'"), device);
      EXPECT_EQ(t.query_int("SELECT count(*) FROM tombstones"), tombs);
      if (k.snapshot) {
        EXPECT_EQ(slurp(snap), before);
      }
    }
    if (k.kind == Export && !fs::is_symlink(path)) {
      EXPECT_FALSE(fs::exists(path));
    }
  }
}

}  // namespace
}  // namespace bc::backup
