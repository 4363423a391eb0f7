#include "db/schema.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "util/ids.h"
#include "support/test_app.h"
#include "time/timestamp.h"
#include "util/error.h"

namespace bc::db {
namespace {

using Names = std::vector<std::string>;

Names column_names(sqlite::Conn& c, const std::string& table) {
  Names out;
  sqlite::Stmt s(c, "SELECT name FROM pragma_table_info(?1)");
  s.bind(1, table);
  while (s.step()) out.push_back(s.text(0));
  return out;
}

std::set<std::string> as_set(const Names& n) { return {n.begin(), n.end()}; }

// name -> SQL of every index (not SQLite's own) or trigger.
std::map<std::string, std::string> objects(sqlite::Conn& c, const std::string& type) {
  std::map<std::string, std::string> out;
  sqlite::Stmt s(c, "SELECT name, sql FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%'");
  s.bind(1, type);
  while (s.step()) out[s.text(0)] = s.text(1);
  return out;
}

std::string text1(sqlite::Conn& c, const std::string& sql) {
  sqlite::Stmt s(c, sql);
  if (!s.step()) return "<no row>";
  return s.is_null(0) ? "<null>" : s.text(0);
}

int64_t int1(sqlite::Conn& c, const std::string& sql) {
  sqlite::Stmt s(c, sql);
  s.step();
  return s.int64(0);
}

int64_t total_changes(sqlite::Conn& c) { return sqlite3_total_changes64(c.raw()); }

// Everything a run of init could change: schema and every row.
std::string dump(sqlite::Conn& c) {
  std::string out;
  sqlite::Stmt m(c, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
  Names tables;
  while (m.step()) {
    out += m.text(0) + " " + m.text(1) + " " + m.text(2) + "\n";
    if (m.text(0) == "table") tables.push_back(m.text(1));
  }
  for (const auto& t : tables) {
    sqlite::Stmt r(c, "SELECT * FROM \"" + t + "\" ORDER BY rowid");
    while (r.step()) {
      out += t + ":";
      for (int i = 0; i < sqlite3_column_count(r.raw()); ++i) out += " " + (r.is_null(i) ? "<null>" : r.text(i));
      out += "\n";
    }
  }
  return out;
}

const std::map<std::string, Names>& new_layout() {
  static const std::map<std::string, Names> layout = {
      {"projects",
       {"id", "name", "client", "color", "hourly_rate", "archived", "created_at", "updated_at", "budget_hours",
        "budget_period"}},
      {"time_entries",
       {"id", "project_id", "description", "start", "end", "created_at", "updated_at", "billable", "tags"}},
      {"activity_segments", {"id", "app", "detail", "start", "end", "created_at"}},
      {"meta", {"key", "value"}},
      {"assignment_rules", {"id", "match_type", "pattern", "project_id", "created_at", "updated_at"}},
      {"tombstones", {"entity", "id", "deleted_at"}},
      {"invoices",
       {"id", "number", "client", "status", "currency", "issue_date", "from_ts", "to_ts", "subtotal", "tax_rate",
        "tax_amount", "total", "notes", "business_name", "business_details", "client_details", "logo", "due_date",
        "payment_link", "expenses_json", "lines_json", "created_at"}},
      {"client_billing", {"client", "details"}},
      {"history_stamp", {"id", "n"}},
      {"history_log", {"seq", "kind", "rid", "project_id", "start", "end"}},
      {"history_kept", {"id", "stamp", "zone", "body"}},
      {"team_members",
       {"id", "member", "from_ts", "to_ts", "total_seconds", "total_amount", "entries_json", "imported_at"}},
  };
  return layout;
}

bool is_timestamp(const std::string& s) {
  try {
    return s.size() == 24 && canon_ts(s) == s;
  } catch (const Error&) {
    return false;
  }
}

struct DbFile : ::testing::Test {
  test::TempDir dir;
  sqlite::Conn c = sqlite::Conn::open((dir.path() / "brindlecove.db").string());

  sqlite::Conn reopen() { return sqlite::Conn::open((dir.path() / "brindlecove.db").string()); }
};

TEST_F(DbFile, NewDatabaseHasTheWholeLayout) {
  init(c);
  std::set<std::string> tables;
  sqlite::Stmt s(c, "SELECT name FROM sqlite_master WHERE type = 'table'");
  while (s.step()) tables.insert(s.text(0));
  std::set<std::string> expected;
  for (const auto& [t, cols] : new_layout()) {
    expected.insert(t);
    EXPECT_EQ(column_names(c, t), cols) << t;
  }
  EXPECT_EQ(tables, expected);

  auto idx = objects(c, "index");
  EXPECT_EQ(idx.size(), 12u);
  for (const char* n : {"idx_entries_running", "idx_entries_finished", "idx_entries_span", "idx_activity_span",
                        "idx_projects_unstamped", "idx_time_entries_unstamped",
                        "idx_assignment_rules_unstamped"})
    EXPECT_TRUE(idx.count(n)) << n;
  EXPECT_EQ(idx["idx_entries_start"], "CREATE INDEX idx_entries_start ON time_entries(start)");
  EXPECT_EQ(idx["idx_entries_project"], "CREATE INDEX idx_entries_project ON time_entries(project_id)");
  EXPECT_EQ(idx["idx_activity_start"], "CREATE INDEX idx_activity_start ON activity_segments(start)");
  EXPECT_EQ(idx["idx_rules_uniq"], "CREATE UNIQUE INDEX idx_rules_uniq ON assignment_rules(match_type, pattern)");
  EXPECT_EQ(idx["idx_invoices_client_number"],
            "CREATE UNIQUE INDEX idx_invoices_client_number ON invoices(client, number)");

  auto trg = objects(c, "trigger");
  std::set<std::string> names;
  for (const auto& [n, sql] : trg) names.insert(n);
  EXPECT_EQ(names, (std::set<std::string>{"projects_sync_ins", "projects_sync_upd", "projects_sync_del",
                                          "time_entries_sync_ins", "time_entries_sync_upd",
                                          "time_entries_sync_del", "assignment_rules_sync_ins",
                                          "assignment_rules_sync_upd", "assignment_rules_sync_del",
                                          "history_log_ins", "history_log_del", "history_log_upd",
                                          "history_log_replace_upd"}));

  EXPECT_EQ(text1(c, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(int1(c, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(int1(c, "PRAGMA busy_timeout"), 3000);
  EXPECT_EQ(int1(c, "PRAGMA recursive_triggers"), 0);
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM meta"), 1);
  auto device = get_meta(c, "device_id");
  ASSERT_TRUE(device);
  EXPECT_TRUE(is_canonical_uuid_v4(*device)) << *device;
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM projects"), 0);
}

TEST_F(DbFile, WalStaysForLaterConnections) {
  init(c);
  sqlite::Conn other = reopen();
  EXPECT_EQ(text1(other, "PRAGMA journal_mode"), "wal");
}

TEST_F(DbFile, SeedWritesGeneralOnce) {
  init(c);
  seed_if_empty(c);
  sqlite::Stmt s(c,
                 "SELECT id, name, client, color, hourly_rate, archived, created_at, updated_at, budget_hours, "
                 "budget_period FROM projects");
  ASSERT_TRUE(s.step());
  EXPECT_TRUE(is_canonical_uuid_v4(s.text(0)));
  EXPECT_EQ(s.text(1), "General");
  EXPECT_TRUE(s.is_null(2));
  EXPECT_EQ(s.text(3), "#6366f1");
  EXPECT_TRUE(s.is_null(4));
  EXPECT_EQ(s.int64(5), 0);
  std::string created = s.text(6);
  EXPECT_EQ(created.substr(created.size() - 6), "+00:00") << created;
  EXPECT_NO_THROW(parse_rfc3339(created)) << created;
  EXPECT_TRUE(is_timestamp(s.text(7))) << s.text(7);
  EXPECT_TRUE(s.is_null(8));
  EXPECT_TRUE(s.is_null(9));
  EXPECT_FALSE(s.step());

  seed_if_empty(c);
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM projects"), 1);
}

TEST(SeedTime, UsesAsFewFractionDigitsAsTheTimeNeeds) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2024-05-23T13:25:27Z", "2024-05-23T13:25:27+00:00"},
      {"2024-05-23T13:25:27.120Z", "2024-05-23T13:25:27.120+00:00"},
      {"2024-05-23T13:25:27.123456Z", "2024-05-23T13:25:27.123456+00:00"},
      {"2024-05-23T13:25:27.000001Z", "2024-05-23T13:25:27.000001+00:00"},
      {"2024-05-23T13:25:27.123456789+02:00", "2024-05-23T11:25:27.123456789+00:00"},
      {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(seed_time_text(parse_rfc3339(c.in)), c.out) << c.in;
}

TEST_F(DbFile, SeedWithAGivenTime) {
  init(c);
  seed_if_empty(c, parse_rfc3339("2024-05-23T13:25:27.123456Z"));
  EXPECT_EQ(text1(c, "SELECT created_at FROM projects"), "2024-05-23T13:25:27.123456+00:00");
}

TEST_F(DbFile, DeletedGeneralComesBackWithANewId) {
  init(c);
  seed_if_empty(c);
  std::string first = text1(c, "SELECT id FROM projects");
  c.exec("DELETE FROM projects");
  init(c);
  seed_if_empty(c);
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM projects WHERE name = 'General'"), 1);
  EXPECT_NE(text1(c, "SELECT id FROM projects"), first);
}

TEST_F(DbFile, SecondStartChangesNothing) {
  init(c);
  seed_if_empty(c);
  c.exec("INSERT INTO time_entries (id, description, start, end, created_at) VALUES "
         "('e1', 'x', '2024-01-01T09:00:00.000Z', '2024-01-01T10:00:00.000Z', '2024-01-01T10:00:00.000Z')");
  std::string before = dump(c);
  std::string device = *get_meta(c, "device_id");

  sqlite::Conn again = reopen();
  int64_t changes = total_changes(again);
  init(again);
  seed_if_empty(again);
  EXPECT_EQ(total_changes(again), changes);
  EXPECT_EQ(dump(again), before);
  EXPECT_EQ(get_meta(again, "device_id"), device);
}

// The query plan's lines, joined.
std::string plan(sqlite::Conn& c, const std::string& sql) {
  sqlite::Stmt s(c, "EXPLAIN QUERY PLAN " + sql);
  std::string out;
  while (s.step()) out += s.text(3) + "\n";
  return out;
}

// Reads that run every second or on every start look up the few rows they
// need instead of walking a table that grows with the history.
TEST_F(DbFile, FrequentReadsUseTheirIndexes) {
  init(c);
  struct Case {
    const char* sql;
    const char* index;
  } cases[] = {
      {"SELECT id FROM time_entries WHERE end IS NULL ORDER BY start DESC LIMIT 1",
       "idx_entries_running"},
      {"UPDATE time_entries SET end = ?1 WHERE end IS NULL", "idx_entries_running"},
      {"UPDATE time_entries SET end = ?2 WHERE end IS NULL AND id != ?1", "idx_entries_running"},
      {"UPDATE projects SET updated_at = created_at WHERE updated_at IS NULL",
       "idx_projects_unstamped"},
      {"UPDATE time_entries SET updated_at = created_at WHERE updated_at IS NULL",
       "idx_time_entries_unstamped"},
      {"UPDATE assignment_rules SET updated_at = created_at WHERE updated_at IS NULL",
       "idx_assignment_rules_unstamped"},
  };
  for (const Case& k : cases) EXPECT_NE(plan(c, k.sql).find(k.index), std::string::npos) << k.sql;
}

// A row whose updated_at a writer cleared still gets created_at at the next
// start, as before the index that finds it.
TEST_F(DbFile, NextStartStillFillsAClearedUpdatedAt) {
  init(c);
  c.exec("INSERT INTO time_entries (id, start, end, created_at) VALUES "
         "('e1', '2024-01-01T09:00:00.000Z', NULL, '2024-01-01T09:00:00.000Z')");
  c.exec("UPDATE time_entries SET updated_at = NULL");
  EXPECT_EQ(text1(c, "SELECT updated_at FROM time_entries"), "<null>");
  sqlite::Conn again = reopen();
  init(again);
  EXPECT_EQ(text1(again, "SELECT updated_at FROM time_entries"), "2024-01-01T09:00:00.000Z");
}

// Older layouts, written as those versions created them.
constexpr const char* kOldest = R"sql(
CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT NOT NULL, client TEXT,
  color TEXT NOT NULL DEFAULT '#6366f1', hourly_rate REAL, archived INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL);
CREATE TABLE time_entries (id TEXT PRIMARY KEY, project_id TEXT REFERENCES projects(id) ON DELETE SET NULL,
  description TEXT NOT NULL DEFAULT '', start TEXT NOT NULL, end TEXT, created_at TEXT NOT NULL);
CREATE TABLE activity_segments (id TEXT PRIMARY KEY, app TEXT NOT NULL, start TEXT NOT NULL,
  end TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE assignment_rules (id TEXT PRIMARY KEY, match_type TEXT NOT NULL, pattern TEXT NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE, created_at TEXT NOT NULL);
CREATE INDEX idx_rules_lookup ON assignment_rules(match_type, pattern);
CREATE TABLE invoices (id TEXT PRIMARY KEY, number TEXT NOT NULL, client TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draft', currency TEXT NOT NULL, issue_date TEXT NOT NULL,
  from_ts TEXT NOT NULL, to_ts TEXT NOT NULL, subtotal REAL NOT NULL, tax_rate REAL NOT NULL,
  tax_amount REAL NOT NULL, total REAL NOT NULL, notes TEXT, business_name TEXT, business_details TEXT,
  client_details TEXT, logo TEXT, lines_json TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE UNIQUE INDEX idx_invoices_number ON invoices(number);
INSERT INTO projects (id, name, created_at) VALUES ('p1', 'Alpha', '2023-01-01T00:00:00.000Z');
INSERT INTO time_entries (id, project_id, description, start, end, created_at) VALUES
  ('e1', 'p1', 'a', '2023-01-02T09:00:00.000Z', '2023-01-02T10:00:00.000Z', '2023-01-02T10:00:00.001Z'),
  ('e2', NULL, 'b', '2023-01-03T09:00:00.000Z', NULL, '2023-01-03T09:00:00.002Z');
INSERT INTO activity_segments VALUES ('a1', 'Terminal', '2023-01-02T09:00:00.000Z',
  '2023-01-02T09:05:00.000Z', '2023-01-02T09:05:00.000Z');
INSERT INTO assignment_rules VALUES ('r1', 'app', 'Terminal', 'p1', '2023-01-04T00:00:00.000Z');
INSERT INTO invoices (id, number, client, currency, issue_date, from_ts, to_ts, subtotal, tax_rate,
  tax_amount, total, lines_json, created_at) VALUES ('i1', 'INV-1', 'Acme', 'EUR', '2023-02-01',
  '2023-01-01T00:00:00.000Z', '2023-01-31T23:59:59.999Z', 10, 0, 0, 10, '[]', '2023-02-01T00:00:00.000Z');
INSERT INTO meta VALUES ('auto_tracking', 'on');
)sql";

// Part-way: some columns and tables already there, budget_hours without
// budget_period, billable without tags, one set of triggers present.
constexpr const char* kMiddle = R"sql(
CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT NOT NULL, client TEXT,
  color TEXT NOT NULL DEFAULT '#6366f1', hourly_rate REAL, archived INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL, budget_hours REAL, updated_at TEXT);
CREATE TABLE time_entries (id TEXT PRIMARY KEY, project_id TEXT REFERENCES projects(id) ON DELETE SET NULL,
  description TEXT NOT NULL DEFAULT '', start TEXT NOT NULL, end TEXT, created_at TEXT NOT NULL,
  billable INTEGER NOT NULL DEFAULT 1);
CREATE TABLE activity_segments (id TEXT PRIMARY KEY, app TEXT NOT NULL, detail TEXT, start TEXT NOT NULL,
  end TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE assignment_rules (id TEXT PRIMARY KEY, match_type TEXT NOT NULL, pattern TEXT NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE, created_at TEXT NOT NULL,
  updated_at TEXT);
CREATE TABLE tombstones (entity TEXT NOT NULL, id TEXT NOT NULL, deleted_at TEXT NOT NULL,
  PRIMARY KEY (entity, id));
CREATE TABLE invoices (id TEXT PRIMARY KEY, number TEXT NOT NULL, client TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draft', currency TEXT NOT NULL, issue_date TEXT NOT NULL,
  from_ts TEXT NOT NULL, to_ts TEXT NOT NULL, subtotal REAL NOT NULL, tax_rate REAL NOT NULL,
  tax_amount REAL NOT NULL, total REAL NOT NULL, notes TEXT, business_name TEXT, business_details TEXT,
  client_details TEXT, logo TEXT, due_date TEXT, lines_json TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE client_billing (client TEXT PRIMARY KEY, details TEXT NOT NULL);
INSERT INTO projects (id, name, created_at, budget_hours, updated_at) VALUES
  ('p1', 'Alpha', '2023-01-01T00:00:00.000Z', 5, '2023-06-01T00:00:00.000Z'),
  ('p2', 'Beta', '2023-01-05T00:00:00.000Z', NULL, NULL);
INSERT INTO time_entries (id, project_id, start, end, created_at, billable) VALUES
  ('e1', 'p1', '2023-01-02T09:00:00.000Z', '2023-01-02T10:00:00.000Z', '2023-01-02T10:00:00.000Z', 0);
INSERT INTO meta VALUES ('device_id', '0f8fad5b-d9cb-469f-a165-70867728950e');
)sql";

struct Legacy {
  const char* name;
  const char* sql;
};

class LegacyLayout : public ::testing::TestWithParam<Legacy> {
 protected:
  test::TempDir dir;
};

TEST_P(LegacyLayout, EndsWithTheSameSchemaAsANewDatabase) {
  test::TempDir fresh_dir;
  sqlite::Conn fresh = sqlite::Conn::open((fresh_dir.path() / "brindlecove.db").string());
  init(fresh);

  sqlite::Conn c = sqlite::Conn::open((dir.path() / "brindlecove.db").string());
  c.exec(GetParam().sql);
  init(c);
  for (const auto& [t, cols] : new_layout()) EXPECT_EQ(as_set(column_names(c, t)), as_set(cols)) << t;
  EXPECT_EQ(objects(c, "index"), objects(fresh, "index"));
  EXPECT_EQ(objects(c, "trigger"), objects(fresh, "trigger"));
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM tombstones"), 0);
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM time_entries WHERE updated_at IS NOT created_at"), 0);
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM assignment_rules WHERE updated_at IS NOT created_at"), 0);
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM projects WHERE updated_at IS NULL"), 0);
  EXPECT_TRUE(get_meta(c, "device_id"));

  std::string before = dump(c);
  int64_t changes = total_changes(c);
  init(c);
  EXPECT_EQ(total_changes(c), changes);
  EXPECT_EQ(dump(c), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LegacyLayout,
                         ::testing::Values(Legacy{"oldest", kOldest}, Legacy{"middle", kMiddle},
                                           Legacy{"empty", ""}),
                         [](const ::testing::TestParamInfo<Legacy>& p) { return std::string(p.param.name); });

TEST_F(DbFile, OldestLayoutGetsDefaultsAndKeepsItsRows) {
  c.exec(kOldest);
  init(c);
  EXPECT_EQ(column_names(c, "projects"),
            (Names{"id", "name", "client", "color", "hourly_rate", "archived", "created_at", "budget_hours",
                   "budget_period", "updated_at"}));
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM time_entries WHERE billable = 1 AND tags = ''"), 2);
  EXPECT_EQ(text1(c, "SELECT updated_at FROM time_entries WHERE id = 'e2'"), "2023-01-03T09:00:00.002Z");
  EXPECT_EQ(text1(c, "SELECT updated_at FROM projects"), "2023-01-01T00:00:00.000Z");
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM projects WHERE budget_hours IS NULL AND budget_period IS NULL"), 1);
  EXPECT_EQ(text1(c, "SELECT detail FROM activity_segments"), "<null>");
  EXPECT_EQ(text1(c, "SELECT expenses_json FROM invoices"), "<null>");
  EXPECT_EQ(get_meta(c, "auto_tracking"), "on");
  // The invoice number is unique per client now, not across clients.
  c.exec("INSERT INTO invoices (id, number, client, currency, issue_date, from_ts, to_ts, subtotal, tax_rate, "
         "tax_amount, total, lines_json, created_at) VALUES ('i2', 'INV-1', 'Other', 'EUR', '2023-02-01', "
         "'a', 'b', 0, 0, 0, 0, '[]', 'c')");
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM invoices"), 2);
}

TEST_F(DbFile, MiddleLayoutKeepsWhatItHad) {
  c.exec(kMiddle);
  init(c);
  EXPECT_EQ(get_meta(c, "device_id"), "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(text1(c, "SELECT updated_at FROM projects WHERE id = 'p1'"), "2023-06-01T00:00:00.000Z");
  EXPECT_EQ(text1(c, "SELECT updated_at FROM projects WHERE id = 'p2'"), "2023-01-05T00:00:00.000Z");
  EXPECT_EQ(text1(c, "SELECT budget_hours FROM projects WHERE id = 'p1'"), "5.0");
  EXPECT_EQ(int1(c, "SELECT billable FROM time_entries"), 0);
  EXPECT_EQ(text1(c, "SELECT tags FROM time_entries"), "");
}

// Two rules of one pair, as the oldest layout allowed: r2 is the newer.
constexpr const char* kDuplicateRules = R"sql(
INSERT INTO assignment_rules VALUES ('r2', 'app', 'Terminal', 'p1', '2023-01-05T00:00:00.000Z');
INSERT INTO assignment_rules VALUES ('r0', 'app', 'Terminal', 'p1', '2023-01-03T00:00:00.000Z');
INSERT INTO assignment_rules VALUES ('d1', 'domain', 'example.com', 'p1', '2023-01-03T00:00:00.000Z');
)sql";

TEST_F(DbFile, DuplicateRulesInAnOldDatabaseKeepTheNewestOfEachPair) {
  c.exec(kOldest);
  c.exec(kDuplicateRules);
  init(c);
  EXPECT_EQ(text1(c, "SELECT group_concat(id, ',') FROM (SELECT id FROM assignment_rules ORDER BY id)"), "d1,r2");
  // The others went as a delete goes, so peers that hold them drop them too.
  EXPECT_EQ(text1(c, "SELECT group_concat(id, ',') FROM (SELECT id FROM tombstones "
                     "WHERE entity = 'assignment_rules' ORDER BY id)"),
            "r0,r1");
  EXPECT_TRUE(objects(c, "index").count("idx_rules_uniq"));
  EXPECT_FALSE(objects(c, "index").count("idx_rules_lookup"));
  EXPECT_TRUE(column_exists(c, "invoices", "due_date"));
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM time_entries"), 2);
}

TEST_F(DbFile, AFailedUpgradeChangesNothingInTheFile) {
  c.exec(kOldest);
  // Two invoices of one client with one number cannot be upgraded.
  c.exec("DROP INDEX idx_invoices_number");
  c.exec("INSERT INTO invoices (id, number, client, currency, issue_date, from_ts, to_ts, subtotal, tax_rate, "
         "tax_amount, total, lines_json, created_at) VALUES ('i2', 'INV-1', 'Acme', 'EUR', '2023-02-01', "
         "'a', 'b', 0, 0, 0, 0, '[]', 'c')");
  c.exec(kDuplicateRules);
  std::string before = dump(c);
  EXPECT_THROW(init(c), Error);
  EXPECT_EQ(dump(c), before);
  sqlite::Conn again = reopen();
  EXPECT_EQ(dump(again), before);
}

// The upgrade is killed just before it builds the unique index, after it
// removed the duplicates: the file keeps its old layout and every rule, and
// the next start upgrades it.
TEST_F(DbFile, AKillDuringTheUpgradeLeavesTheOldFileAndTheNextStartUpgrades) {
  c.exec(kOldest);
  c.exec(kDuplicateRules);
  std::string before = dump(c);
  const std::string path = (dir.path() / "brindlecove.db").string();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sqlite::Conn child = sqlite::Conn::open(path);
    sqlite3_trace_v2(
        child.raw(), SQLITE_TRACE_STMT,
        [](unsigned, void*, void* stmt, void*) -> int {
          const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
          if (sql && std::string_view(sql).find("CREATE UNIQUE INDEX IF NOT EXISTS idx_rules_uniq") !=
                         std::string_view::npos)
            raise(SIGKILL);
          return 0;
        },
        nullptr);
    try {
      init(child);
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  sqlite::Conn after = reopen();
  EXPECT_EQ(dump(after), before);
  init(after);
  EXPECT_EQ(text1(after, "SELECT group_concat(id, ',') FROM (SELECT id FROM assignment_rules ORDER BY id)"),
            "d1,r2");
}

// Trigger behaviour needs no file; memory keeps the many statements quick.
struct Triggers : ::testing::Test {
  sqlite::Conn c = sqlite::Conn::open_memory();
  void SetUp() override {
    init(c);
    c.exec("INSERT INTO projects (id, name, created_at, updated_at) VALUES "
           "('p1', 'Alpha', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z')");
    c.exec("INSERT INTO time_entries (id, project_id, start, end, created_at, updated_at) VALUES "
           "('e1', 'p1', '2024-01-02T09:00:00.000Z', NULL, '2024-01-02T09:00:00.000Z', "
           "'2024-01-02T09:00:00.000Z')");
  }
  std::string updated(const std::string& table, const std::string& id) {
    sqlite::Stmt s(c, "SELECT updated_at FROM " + table + " WHERE id = ?1");
    s.bind(1, id);
    if (!s.step()) return "<no row>";
    return s.is_null(0) ? "<null>" : s.text(0);
  }
  // A stamp of the database's clock, taken while the test ran.
  void expect_recent(const std::string& ts) {
    ASSERT_TRUE(is_timestamp(ts)) << ts;
    int64_t now = unix_millis(SystemClock().now());
    int64_t at = unix_millis(parse_rfc3339(ts));
    EXPECT_LE(at, now);
    EXPECT_GT(at, now - 60000);
  }
};

TEST_F(Triggers, InsertKeepsAGivenTimeAndStampsAMissingOne) {
  EXPECT_EQ(updated("projects", "p1"), "2024-01-01T00:00:00.000Z");
  c.exec("INSERT INTO projects (id, name, created_at) VALUES ('p2', 'Beta', '2024-01-01T00:00:00.000Z')");
  expect_recent(updated("projects", "p2"));
  c.exec("INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at) VALUES "
         "('r1', 'app', 'Mail', 'p1', '2024-01-01T00:00:00.000Z')");
  expect_recent(updated("assignment_rules", "r1"));
  c.exec("INSERT INTO time_entries (id, start, created_at) VALUES ('e2', 'x', 'y')");
  expect_recent(updated("time_entries", "e2"));
}

TEST_F(Triggers, UpdateStampsUnlessTheWriterChangedUpdatedAt) {
  c.exec("UPDATE time_entries SET description = 'changed' WHERE id = 'e1'");
  expect_recent(updated("time_entries", "e1"));

  c.exec("UPDATE projects SET updated_at = '2024-01-01T00:00:00.000Z' WHERE id = 'p1'");
  expect_recent(updated("projects", "p1"));

  c.exec("UPDATE projects SET name = 'A', updated_at = '2020-05-05T05:05:05.005Z' WHERE id = 'p1'");
  EXPECT_EQ(updated("projects", "p1"), "2020-05-05T05:05:05.005Z");

  c.exec("UPDATE projects SET updated_at = NULL WHERE id = 'p1'");
  EXPECT_EQ(updated("projects", "p1"), "<null>");
  c.exec("UPDATE projects SET name = 'B' WHERE id = 'p1'");
  EXPECT_EQ(updated("projects", "p1"), "<null>");
}

TEST_F(Triggers, DeleteLeavesOneTombstonePerId) {
  c.exec("DELETE FROM time_entries WHERE id = 'e1'");
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM tombstones"), 1);
  EXPECT_EQ(text1(c, "SELECT entity || ' ' || id FROM tombstones"), "time_entries e1");
  expect_recent(text1(c, "SELECT deleted_at FROM tombstones"));
  c.exec("UPDATE tombstones SET deleted_at = '2000-01-01T00:00:00.000Z'");
  c.exec("INSERT INTO time_entries (id, start, created_at) VALUES ('e1', 'x', 'y')");
  // Past the row's own stamp, so that the deletion is stamped with the clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  c.exec("DELETE FROM time_entries WHERE id = 'e1'");
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM tombstones"), 1);
  expect_recent(text1(c, "SELECT deleted_at FROM tombstones"));
}

TEST_F(Triggers, ProjectDeleteDetachesEntriesAndTombstonesRules) {
  c.exec("INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at, updated_at) VALUES "
         "('r1', 'app', 'Mail', 'p1', 'c', 'u'), ('r2', 'domain', 'example.com', 'p1', 'c', 'u')");
  c.exec("DELETE FROM projects WHERE id = 'p1'");
  EXPECT_EQ(text1(c, "SELECT project_id FROM time_entries WHERE id = 'e1'"), "<null>");
  expect_recent(updated("time_entries", "e1"));
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM assignment_rules"), 0);
  std::set<std::string> stones;
  sqlite::Stmt s(c, "SELECT entity || ' ' || id FROM tombstones");
  while (s.step()) stones.insert(s.text(0));
  EXPECT_EQ(stones, (std::set<std::string>{"projects p1", "assignment_rules r1", "assignment_rules r2"}));
}

TEST_F(Triggers, RolledBackWorkLeavesNoStampsOrTombstones) {
  {
    sqlite::Tx tx(c);
    c.exec("UPDATE time_entries SET description = 'x' WHERE id = 'e1'");
    c.exec("DELETE FROM projects WHERE id = 'p1'");
  }
  EXPECT_EQ(updated("time_entries", "e1"), "2024-01-02T09:00:00.000Z");
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM tombstones"), 0);
}

TEST_F(Triggers, ReferencesAreEnforced) {
  try {
    c.exec("INSERT INTO time_entries (id, project_id, start, created_at) VALUES ('e9', 'nope', 'x', 'y')");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "FOREIGN KEY constraint failed");
  }
}

TEST_F(Triggers, UniqueIndexes) {
  c.exec("INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at) VALUES "
         "('r1', 'app', 'Mail', 'p1', 'c')");
  EXPECT_THROW(c.exec("INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at) VALUES "
                      "('r2', 'app', 'Mail', 'p1', 'c')"),
               Error);
  EXPECT_NO_THROW(c.exec("INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at) VALUES "
                         "('r3', 'domain', 'Mail', 'p1', 'c')"));
  const std::string inv =
      "INSERT INTO invoices (id, number, client, currency, issue_date, from_ts, to_ts, subtotal, tax_rate, "
      "tax_amount, total, lines_json, created_at) VALUES ";
  c.exec(inv + "('i1', '7', 'Acme', 'EUR', 'd', 'a', 'b', 0, 0, 0, 0, '[]', 'c')");
  EXPECT_NO_THROW(c.exec(inv + "('i2', '7', 'Other', 'EUR', 'd', 'a', 'b', 0, 0, 0, 0, '[]', 'c')"));
  EXPECT_THROW(c.exec(inv + "('i3', '7', 'Acme', 'EUR', 'd', 'a', 'b', 0, 0, 0, 0, '[]', 'c')"), Error);
}

TEST_F(DbFile, MetaReadsAndWrites) {
  init(c);
  EXPECT_EQ(get_meta(c, "sync_folder"), std::nullopt);
  set_meta(c, "sync_folder", "/a");
  set_meta(c, "sync_folder", "/b");
  EXPECT_EQ(get_meta(c, "sync_folder"), "/b");
  EXPECT_EQ(int1(c, "SELECT COUNT(*) FROM meta WHERE key = 'sync_folder'"), 1);
  // A value that is not text reads as none.
  c.exec("INSERT INTO meta VALUES ('blob', X'6F6E')");
  EXPECT_EQ(get_meta(c, "blob"), std::nullopt);
  EXPECT_FALSE(meta_switch(c, "blob"));

  for (const auto& [value, on] : std::vector<std::pair<std::string, bool>>{
           {"on", true}, {"On", false}, {"on ", false}, {"off", false}, {"1", false}}) {
    set_meta(c, "auto_tracking", value);
    EXPECT_EQ(meta_switch(c, "auto_tracking"), on) << value;
  }
  EXPECT_FALSE(meta_switch(c, "browser_detail"));
}

TEST(Meta, FailedReadIsNoneAndFailedWriteThrows) {
  sqlite::Conn c = sqlite::Conn::open_memory();  // no meta table
  EXPECT_EQ(get_meta(c, "device_id"), std::nullopt);
  EXPECT_THROW(set_meta(c, "device_id", "x"), Error);
}

TEST_F(DbFile, ColumnExistsIsCaseSensitive) {
  init(c);
  EXPECT_TRUE(column_exists(c, "activity_segments", "detail"));
  EXPECT_FALSE(column_exists(c, "activity_segments", "Detail"));
  EXPECT_TRUE(column_exists(c, "time_entries", "end"));
  EXPECT_FALSE(column_exists(c, "no_such_table", "id"));
  EXPECT_FALSE(column_exists(c, "projects\"); DROP TABLE projects; --", "id"));
  EXPECT_TRUE(column_exists(c, "projects", "id"));
}

}  // namespace
}  // namespace bc::db
