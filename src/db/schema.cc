#include "db/schema.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "util/ids.h"
#include "db/history_log.h"
#include "db/span_index.h"
#include "time/timestamp.h"
#include "util/error.h"

namespace bc::db {
namespace {

// The connection's settings; outside any transaction, where SQLite ignores
// foreign_keys and refuses a change of journal mode.
constexpr const char* kSettings = R"sql(
PRAGMA busy_timeout = 3000;
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
)sql";

// Step 1. Tables come without the columns that later steps append, so a new
// database and an upgraded one get them the same way.
constexpr const char* kSchemaBatch = R"sql(
CREATE TABLE IF NOT EXISTS projects (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  client TEXT,
  color TEXT NOT NULL DEFAULT '#6366f1',
  hourly_rate REAL,
  archived INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS time_entries (
  id TEXT PRIMARY KEY,
  project_id TEXT REFERENCES projects(id) ON DELETE SET NULL,
  description TEXT NOT NULL DEFAULT '',
  start TEXT NOT NULL,
  end TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE INDEX IF NOT EXISTS idx_entries_start ON time_entries(start);
CREATE INDEX IF NOT EXISTS idx_entries_project ON time_entries(project_id);
CREATE TABLE IF NOT EXISTS activity_segments (
  id TEXT PRIMARY KEY,
  app TEXT NOT NULL,
  detail TEXT,
  start TEXT NOT NULL,
  end TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_activity_start ON activity_segments(start);
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS assignment_rules (
  id TEXT PRIMARY KEY,
  match_type TEXT NOT NULL,
  pattern TEXT NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS tombstones (
  entity TEXT NOT NULL,
  id TEXT NOT NULL,
  deleted_at TEXT NOT NULL,
  PRIMARY KEY (entity, id)
);
CREATE TABLE IF NOT EXISTS invoices (
  id TEXT PRIMARY KEY,
  number TEXT NOT NULL,
  client TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draft',
  currency TEXT NOT NULL,
  issue_date TEXT NOT NULL,
  from_ts TEXT NOT NULL,
  to_ts TEXT NOT NULL,
  subtotal REAL NOT NULL,
  tax_rate REAL NOT NULL,
  tax_amount REAL NOT NULL,
  total REAL NOT NULL,
  notes TEXT,
  business_name TEXT,
  business_details TEXT,
  client_details TEXT,
  logo TEXT,
  due_date TEXT,
  payment_link TEXT,
  expenses_json TEXT,
  lines_json TEXT NOT NULL,
  created_at TEXT NOT NULL
);
DROP INDEX IF EXISTS idx_invoices_number;
CREATE UNIQUE INDEX IF NOT EXISTS idx_invoices_client_number ON invoices(client, number);
CREATE TABLE IF NOT EXISTS client_billing (
  client TEXT PRIMARY KEY,
  details TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS team_members (
  id TEXT PRIMARY KEY,
  member TEXT NOT NULL,
  from_ts TEXT NOT NULL,
  to_ts TEXT NOT NULL,
  total_seconds INTEGER NOT NULL,
  total_amount REAL NOT NULL,
  entries_json TEXT NOT NULL,
  imported_at TEXT NOT NULL
);
)sql";

// The three tables whose changes sync follows, in trigger order.
constexpr const char* kSyncedTables[] = {"projects", "time_entries", "assignment_rules"};

void add_column_if_missing(sqlite::Conn& c, const std::string& table, const std::string& column,
                           const std::string& declaration) {
  if (!column_exists(c, table, column))
    c.exec("ALTER TABLE " + table + " ADD COLUMN " + column + " " + declaration);
}

// ---- Change-tracking triggers (step 7) ----
//
// A record's change stamp never goes backwards, whatever this computer's
// clock says: each stamp is the later of now and one millisecond past the
// record's previous stamp (its row's, or for a row coming back under a
// deleted id, its tombstone's). So an edit made here after receiving a
// record from a computer whose clock runs ahead still beats that record on
// every peer. A stamp that does not read as a time counts for nothing.

const char* const kNow = "strftime('%Y-%m-%dT%H:%M:%fZ','now')";

std::string after(const std::string& stamp) {
  return "COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ'," + stamp + ",'+0.001 seconds'),'')";
}

}  // namespace

std::string new_row_stamp_sql(const std::string& table, const std::string& id) {
  const std::string tomb =
      "(SELECT deleted_at FROM tombstones WHERE entity = '" + table + "' AND id = " + id + ")";
  return std::string("max(") + kNow + "," + after(tomb) + ")";
}

namespace {

struct Trigger {
  std::string name;
  std::string sql;
};

std::vector<Trigger> triggers_of(const std::string& t) {
  return {
      {t + "_sync_ins",
       "CREATE TRIGGER " + t + "_sync_ins AFTER INSERT ON " + t +
           " FOR EACH ROW WHEN NEW.updated_at IS NULL BEGIN UPDATE " + t +
           " SET updated_at = " + new_row_stamp_sql(t, "NEW.id") + " WHERE rowid = NEW.rowid; END"},
      {t + "_sync_upd",
       "CREATE TRIGGER " + t + "_sync_upd AFTER UPDATE ON " + t +
           " FOR EACH ROW WHEN NEW.updated_at = OLD.updated_at BEGIN UPDATE " + t +
           " SET updated_at = max(" + kNow + "," + after("OLD.updated_at") +
           ") WHERE rowid = NEW.rowid; END"},
      {t + "_sync_del",
       "CREATE TRIGGER " + t + "_sync_del AFTER DELETE ON " + t +
           " FOR EACH ROW BEGIN INSERT OR REPLACE INTO tombstones (entity, id, deleted_at) VALUES ('" +
           t + "', OLD.id, max(" + kNow + "," + after("COALESCE(OLD.updated_at, OLD.created_at)") +
           ")); END"},
  };
}

// A trigger of an older definition is replaced; an up-to-date one is left.
void ensure_trigger(sqlite::Conn& c, const Trigger& tr) {
  sqlite::Stmt q(c, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
  q.bind(1, tr.name);
  if (q.step()) {
    if (q.type(0) == SQLITE_TEXT && q.text(0) == tr.sql) return;
    q.reset();
    c.exec("DROP TRIGGER " + tr.name);
  }
  c.exec(tr.sql);
}

// ---- end of the change-tracking triggers ----

// The oldest layout let two rules share a match type and pattern; the unique
// index cannot be built over them. The newest of each pair stays, the others
// go as a delete goes (with a tombstone, so peers drop them too). Runs after
// the backfill and the triggers, which give every rule a stamp to compare and
// every removal its tombstone.
void make_rules_unique(sqlite::Conn& c) {
  c.exec(R"sql(
DELETE FROM assignment_rules WHERE EXISTS (
  SELECT 1 FROM assignment_rules AS n
  WHERE n.match_type = assignment_rules.match_type AND n.pattern = assignment_rules.pattern
    AND (n.updated_at, n.created_at, n.id) >
        (assignment_rules.updated_at, assignment_rules.created_at, assignment_rules.id));
DROP INDEX IF EXISTS idx_rules_lookup;
CREATE UNIQUE INDEX IF NOT EXISTS idx_rules_uniq ON assignment_rules(match_type, pattern);
)sql");
}

// ---- Indexes that keep reads in proportion to their answers ----
// Each costs one probe when present; on an older file the first start builds
// it from the rows there.

// The rows without updated_at, which are almost never there: the start-up
// backfill then looks them up instead of reading the whole table.
void add_unstamped_index(sqlite::Conn& c, const std::string& table) {
  c.exec("CREATE INDEX IF NOT EXISTS idx_" + table + "_unstamped ON " + table +
         "(updated_at) WHERE updated_at IS NULL");
}

void add_read_indexes(sqlite::Conn& c) {
  // The running entry, looked up every second by the tray and the timer.
  c.exec("CREATE INDEX IF NOT EXISTS idx_entries_running ON time_entries(start) WHERE end IS NULL");
  // The all-time records read start and end of every finished entry: from
  // this index, a fifth of the table's pages.
  c.exec("CREATE INDEX IF NOT EXISTS idx_entries_finished ON time_entries(start, end) WHERE end IS NOT NULL");
  // Overlap reads by range (statistics, report, activity).
  c.exec(span_index_sql("idx_entries_span", "time_entries"));
  c.exec(span_index_sql("idx_activity_span", "activity_segments"));
}

// ---- end of the read indexes ----

}  // namespace

void init(sqlite::Conn& c) {
  c.exec(kSettings);
  // One transaction: an upgrade that fails, or is killed, leaves the file as
  // it was, and the next start begins again from there.
  sqlite::Tx tx(c, true);
  c.exec(kSchemaBatch);

  add_column_if_missing(c, "activity_segments", "detail", "TEXT");

  for (const char* col : {"due_date", "payment_link", "expenses_json"})
    add_column_if_missing(c, "invoices", col, "TEXT");

  add_column_if_missing(c, "projects", "budget_hours", "REAL");
  add_column_if_missing(c, "projects", "budget_period", "TEXT");

  add_column_if_missing(c, "time_entries", "billable", "INTEGER NOT NULL DEFAULT 1");
  add_column_if_missing(c, "time_entries", "tags", "TEXT NOT NULL DEFAULT ''");

  // Before the triggers exist on a first upgrade; later the update trigger
  // compares NULL with a value, which is not true, so the copy stays.
  for (const char* t : kSyncedTables) {
    add_column_if_missing(c, t, "updated_at", "TEXT");
    add_unstamped_index(c, t);
    c.exec(std::string("UPDATE ") + t + " SET updated_at = created_at WHERE updated_at IS NULL");
  }

  for (const char* t : kSyncedTables)
    for (const Trigger& tr : triggers_of(t)) ensure_trigger(c, tr);

  make_rules_unique(c);
  add_read_indexes(c);
  install_history_log(c);

  if (!get_meta(c, "device_id")) set_meta(c, "device_id", new_uuid_v4());
  tx.commit();
}

std::string seed_time_text(TimePoint t) {
  Instant i = to_instant(t);
  std::string ts = format_ts(i);  // YYYY-MM-DDTHH:MM:SS.mmmZ
  std::string out = ts.substr(0, ts.size() - 5);
  int digits = 9;
  if (i.nsec == 0) {
    digits = 0;
  } else if (i.nsec % 1000000 == 0) {
    digits = 3;
  } else if (i.nsec % 1000 == 0) {
    digits = 6;
  }
  if (digits > 0) {
    char buf[16];
    std::to_chars(buf, buf + sizeof buf, 1000000000 + i.nsec);
    out += '.';
    out.append(buf + 1, buf + 1 + digits);
  }
  return out + "+00:00";
}

void seed_if_empty(sqlite::Conn& c) { seed_if_empty(c, SystemClock().now()); }

void seed_if_empty(sqlite::Conn& c, TimePoint now) {
  sqlite::Stmt count(c, "SELECT COUNT(*) FROM projects");
  count.step();
  if (count.int64(0) != 0) return;
  sqlite::Stmt ins(c,
                   "INSERT INTO projects (id, name, client, color, hourly_rate, archived, created_at) "
                   "VALUES (?1, ?2, NULL, ?3, NULL, 0, ?4)");
  ins.bind(1, new_uuid_v4()).bind(2, "General").bind(3, "#6366f1").bind(4, seed_time_text(now));
  ins.run();
}

std::optional<std::string> get_meta(sqlite::Conn& c, const std::string& key) {
  try {
    sqlite::Stmt s(c, "SELECT value FROM meta WHERE key = ?1");
    s.bind(1, key);
    if (!s.step() || s.type(0) != SQLITE_TEXT) return std::nullopt;
    return s.text(0);
  } catch (const Error&) {
    return std::nullopt;
  }
}

void set_meta(sqlite::Conn& c, const std::string& key, const std::string& value) {
  sqlite::Stmt s(c,
                 "INSERT INTO meta (key, value) VALUES (?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  s.bind(1, key).bind(2, value);
  s.run();
}

bool column_exists(sqlite::Conn& c, const std::string& table, const std::string& column) {
  // The table-valued form takes the name as a bound value, never as SQL.
  std::optional<sqlite::Stmt> s;
  try {
    s.emplace(c, "SELECT name FROM pragma_table_info(?1)");
    s->bind(1, table);
  } catch (const Error&) {
    return false;
  }
  try {
    while (s->step()) {
      if (s->type(0) == SQLITE_TEXT && s->text(0) == column) return true;
    }
  } catch (const Error&) {
    // A failed step ends the scan with what was read.
  }
  return false;
}

bool meta_switch(sqlite::Conn& c, const std::string& key) { return get_meta(c, key) == "on"; }

}  // namespace bc::db
