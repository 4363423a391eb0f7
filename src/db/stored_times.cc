#include "db/stored_times.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/span_index.h"
#include "time/timestamp.h"

namespace bc::db {
namespace {

struct TimedTable {
  const char* name;
  std::vector<std::string> times;  // updated_at apart
  bool stamped;                    // updated_at under the change-tracking triggers
};

const TimedTable kTimedTables[] = {
    {"projects", {"created_at"}, true},
    {"time_entries", {"start", "end", "created_at"}, true},
    {"assignment_rules", {"created_at"}, true},
    {"activity_segments", {"start", "end", "created_at"}, false},
};

struct Row {
  int64_t rowid = 0;
  std::vector<std::optional<std::string>> times;  // as in columns()
};

std::vector<std::string> columns(const TimedTable& t) {
  std::vector<std::string> out = t.times;
  if (t.stamped) out.push_back("updated_at");
  return out;
}

// The shape of the one form. A time of this shape that reads is in the form
// (a leap second is not of it), and one that does not read cannot be put in
// it: the shape alone finds the rows to rewrite, at a fraction of the cost
// of reading each time, on every write of these tables.
constexpr const char* kShape =
    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-5][0-9].[0-9][0-9][0-9]Z'";

std::string odd_times_where(const TimedTable& t) {
  std::string where;
  for (const std::string& col : columns(t))
    where += (where.empty() ? "NOT (" : " OR NOT (") + col + " GLOB " + kShape + ")";
  return where;
}

// Rows with such times are almost never there: an index of them alone, kept
// by every writer, lets each start read just them. The first start on an
// older file builds it from the rows there.
void add_odd_times_index(sqlite::Conn& c, const std::string& table, const std::string& key,
                         const std::string& where) {
  c.exec("CREATE INDEX IF NOT EXISTS idx_" + table + "_odd_times ON " + table + "(" + key +
         ") WHERE " + where);
}

// The rows with a time in another form, with those times made canonical.
// Read whole before any is written back.
std::vector<Row> rows_to_rewrite(sqlite::Conn& c, const TimedTable& t) {
  const std::vector<std::string> cols = columns(t);
  const std::string where = odd_times_where(t);
  add_odd_times_index(c, t.name, "id", where);
  std::string sql = "SELECT rowid";
  for (const std::string& col : cols) sql += ", " + col;
  sqlite::Stmt s(c, sql + " FROM " + t.name + " WHERE " + where);
  std::vector<Row> out;
  while (s.step()) {
    Row r{s.int64(0), {}};
    bool changed = false;
    for (size_t i = 0; i < cols.size(); ++i) {
      std::optional<std::string> v = s.opt_text(static_cast<int>(i + 1));
      if (v) {
        const std::string before = *v;
        changed |= canon_ts_in_place(*v) && *v != before;
      }
      r.times.push_back(std::move(v));
    }
    if (changed) out.push_back(std::move(r));
  }
  return out;
}

void rewrite(sqlite::Conn& c, const TimedTable& t, const std::vector<Row>& rows) {
  if (rows.empty()) return;
  const int n = static_cast<int>(t.times.size());
  std::string set;
  for (int i = 0; i < n; ++i) {
    set += (i ? ", " : "") + t.times[static_cast<size_t>(i)] + " = ?" + std::to_string(i + 1);
  }
  // A row whose stamp stays as it was is a local edit to the update trigger;
  // through NULL and back, neither write is.
  if (t.stamped) set += ", updated_at = NULL";
  sqlite::Stmt times(c, std::string("UPDATE ") + t.name + " SET " + set +
                            " WHERE rowid = ?" + std::to_string(n + 1));
  std::optional<sqlite::Stmt> stamp;
  if (t.stamped)
    stamp.emplace(c, std::string("UPDATE ") + t.name + " SET updated_at = ?1 WHERE rowid = ?2");
  for (const Row& r : rows) {
    for (int i = 0; i < n; ++i) times.bind(i + 1, r.times[static_cast<size_t>(i)]);
    times.bind(n + 1, r.rowid);
    times.run_with();
    if (stamp) stamp->run_with(r.times.back(), r.rowid);
  }
}

void repair_tombstones(sqlite::Conn& c) {
  struct Tomb {
    std::string entity, id, deleted_at;
    bool readable;
  };
  // Here a time of the shape that does not read must be found too.
  const std::string where = "(" + exact_timestamp_sql("deleted_at") + ") IS NOT 1";
  add_odd_times_index(c, "tombstones", "entity, id", where);
  std::vector<Tomb> odd;
  {
    sqlite::Stmt s(c, "SELECT entity, id, deleted_at FROM tombstones WHERE " + where);
    while (s.step()) {
      Tomb t{s.text(0), s.text(1), s.text(2), false};
      t.readable = canon_ts_in_place(t.deleted_at);
      odd.push_back(std::move(t));
    }
  }
  sqlite::Stmt drop(c, "DELETE FROM tombstones WHERE entity = ?1 AND id = ?2");
  sqlite::Stmt fix(c, "UPDATE tombstones SET deleted_at = ?3 WHERE entity = ?1 AND id = ?2");
  for (const Tomb& t : odd) {
    if (t.readable)
      fix.run_with(t.entity, t.id, t.deleted_at);
    else
      drop.run_with(t.entity, t.id);
  }
}

}  // namespace

void repair_stored_times(sqlite::Conn& c) {
  sqlite::Tx tx(c, true);
  repair_tombstones(c);
  for (const TimedTable& t : kTimedTables) rewrite(c, t, rows_to_rewrite(c, t));
  tx.commit();
}

}  // namespace bc::db
