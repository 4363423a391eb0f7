#include "db/history_log.h"

#include <string>
#include <vector>

namespace bc::db {
namespace {

constexpr const char* kTables = R"sql(
CREATE TABLE IF NOT EXISTS history_stamp (id INTEGER PRIMARY KEY CHECK (id = 1), n INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS history_log (
  seq INTEGER PRIMARY KEY, kind INTEGER NOT NULL, rid INTEGER NOT NULL, project_id, start, end);
CREATE TABLE IF NOT EXISTS history_kept (
  id INTEGER PRIMARY KEY CHECK (id = 1), stamp INTEGER NOT NULL, zone BLOB NOT NULL, body BLOB NOT NULL);
)sql";

// One log row of stamp count expr, unless the log is full.
std::string log_row(const std::string& seq, const char* kind, const char* row) {
  const std::string r(row);
  return "INSERT INTO history_log (seq, kind, rid, project_id, start, end) SELECT " + seq + ", " + kind +
         ", " + r + ".rowid, " + r + ".project_id, " + r + ".start, " + r + ".end FROM history_stamp WHERE " +
         seq + " - coalesce((SELECT min(seq) FROM history_log), " + seq + ") < " + std::to_string(kLogLimit) +
         "; ";
}

struct Trigger {
  const char* name;
  std::string sql;
};

const std::vector<Trigger>& triggers() {
  static const std::vector<Trigger> all = {
      {"history_log_ins", "CREATE TRIGGER history_log_ins AFTER INSERT ON time_entries BEGIN "
                          "UPDATE history_stamp SET n = n + 1; " +
                              log_row("n", "1", "NEW") + "END"},
      {"history_log_del", "CREATE TRIGGER history_log_del AFTER DELETE ON time_entries BEGIN "
                          "UPDATE history_stamp SET n = n + 1; " +
                              log_row("n", "-1", "OLD") + "END"},
      {"history_log_upd",
       "CREATE TRIGGER history_log_upd AFTER UPDATE ON time_entries WHEN OLD.rowid IS NOT NEW.rowid OR "
       "OLD.project_id IS NOT NEW.project_id OR OLD.start IS NOT NEW.start OR OLD.end IS NOT NEW.end BEGIN "
       "UPDATE history_stamp SET n = n + 2; " +
           log_row("n - 1", "-1", "OLD") + log_row("n", "1", "NEW") + "END"},
      // An UPDATE OR REPLACE deletes the row it displaces without the
      // delete trigger. (An INSERT OR REPLACE would too; no writer here uses
      // one on entries, and sync's upsert must not look like it.)
      {"history_log_replace_upd",
       "CREATE TRIGGER history_log_replace_upd BEFORE UPDATE ON time_entries WHEN (NEW.id IS NOT OLD.id AND "
       "EXISTS (SELECT 1 FROM time_entries WHERE id = NEW.id)) OR (NEW.rowid IS NOT OLD.rowid AND EXISTS "
       "(SELECT 1 FROM time_entries WHERE rowid = NEW.rowid)) BEGIN UPDATE history_stamp SET n = n + 1; END"},
  };
  return all;
}

}  // namespace

void install_history_log(sqlite::Conn& c) {
  c.exec(kTables);
  bool missed = false;
  {
    sqlite::Stmt has(c, "SELECT count(*) FROM history_stamp");
    has.step();
    if (has.int64(0) == 0) {
      // A count begun again must not meet a stamp that figures kept in the
      // file or in a running process carry: it starts at a random point.
      c.exec("DELETE FROM history_kept; DELETE FROM history_log;"
             " INSERT INTO history_stamp (id, n) VALUES (1, abs(random() >> 16))");
    }
  }
  for (const Trigger& tr : triggers()) {
    sqlite::Stmt q(c, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
    q.bind(1, tr.name);
    if (q.step()) {
      if (q.type(0) == SQLITE_TEXT && q.text(0) == tr.sql) continue;
      q.reset();
      c.exec(std::string("DROP TRIGGER ") + tr.name);
    }
    c.exec(tr.sql);
    missed = true;
  }
  // Without its triggers the table may have changed unlogged.
  if (missed) bump_history_stamp(c);
}

bool history_log_installed(sqlite::Conn& c) {
  sqlite::Stmt t(c,
                 "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'time_entries'"
                 " AND name IN ('history_log_ins', 'history_log_del', 'history_log_upd', 'history_log_replace_upd')",
                 sqlite::Stmt::kKeep);
  return t.step() && t.int64(0) == static_cast<int64_t>(triggers().size());
}

void bump_history_stamp(sqlite::Conn& c) { c.exec("UPDATE history_stamp SET n = n + 1"); }

}  // namespace bc::db
