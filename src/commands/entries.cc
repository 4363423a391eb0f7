#include "commands/entries.h"

#include <algorithm>
#include <optional>

#include "commands/entry_row.h"
#include "commands/tags.h"
#include "db/schema.h"
#include "models/record_text.h"
#include "time/timestamp.h"
#include "util/error.h"
#include "util/text.h"

namespace bc::commands {

namespace {

constexpr const char* kInsertEntry =
    "INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, "
    "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// Running entries other than `except` end at now; one that starts later
// than now ends at its own start, never before it.
void end_running(sqlite::Conn& c, const std::string& now, const std::string* except) {
  if (except) {
    sqlite::Stmt(c, "UPDATE time_entries SET end = max(start, ?2) WHERE end IS NULL AND id != ?1")
        .bind(1, *except)
        .bind(2, now)
        .run();
  } else {
    sqlite::Stmt(c, "UPDATE time_entries SET end = max(start, ?1) WHERE end IS NULL")
        .bind(1, now)
        .run();
  }
}

// Inserts the rows of a batch many to a statement. Inside a transaction
// every statement that fires triggers saves the pages it touches for its own
// rollback, so one statement per row would save the same pages once a row.
class BatchInsert {
 public:
  struct Row {
    std::string id;
    OptText project_id;
    std::string description, start, end;
    bool billable;
    std::string tags;
  };

  BatchInsert(sqlite::Conn& c, const std::string& created_at) : c_(c), created_at_(created_at) {
    // Kept under the connection's limit on parameters, whatever SQLite was
    // built with.
    const size_t limit = size_t(sqlite3_limit(c.raw(), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    rows_per_statement_ = std::max<size_t>(1, std::min(kMaxRows, limit / kPerRow));
    pending_.reserve(rows_per_statement_);
  }

  void add(Row r) {
    pending_.push_back(std::move(r));
    if (pending_.size() == rows_per_statement_) flush();
  }

  // Stores the rows added since the last flush.
  void flush() {
    if (pending_.empty()) return;
    std::optional<sqlite::Stmt> tail;
    sqlite::Stmt* s = nullptr;
    if (pending_.size() == rows_per_statement_) {
      if (!full_) full_.emplace(c_, insert_sql(rows_per_statement_));
      s = &*full_;
    } else {
      s = &tail.emplace(c_, insert_sql(pending_.size()));
    }
    s->reset();
    int i = 1;
    for (const Row& r : pending_) {
      s->bind(i, r.id)
          .bind(i + 1, r.project_id)
          .bind(i + 2, r.description)
          .bind(i + 3, r.start)
          .bind(i + 4, r.end)
          .bind(i + 5, r.billable)
          .bind(i + 6, r.tags)
          .bind(i + 7, created_at_);
      i += kPerRow;
    }
    pending_.clear();
    s->run();
  }

 private:
  static constexpr size_t kPerRow = 8;
  static constexpr size_t kMaxRows = 4000;

  static std::string insert_sql(size_t rows) {
    // Plain ? marks: numbered ones make preparing a long statement slow.
    // The stamp is written with the row, as the insert trigger would, which
    // spares a second write of every row and its indexes.
    std::string sql =
        "INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, "
        "created_at, updated_at) SELECT column1, column2, column3, column4, column5, column6, "
        "column7, column8, " +
        db::new_row_stamp_sql("time_entries", "column1") + " FROM (VALUES ";
    sql.reserve(sql.size() + rows * 18 + 1);
    for (size_t r = 0; r < rows; ++r) sql += r ? ",(?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?)";
    sql += ')';
    return sql;
  }

  sqlite::Conn& c_;
  const std::string& created_at_;
  size_t rows_per_statement_;
  std::vector<Row> pending_;
  std::optional<sqlite::Stmt> full_;
};

}  // namespace

Interval normalize_interval(std::string_view start, const OptText& end) {
  Interval iv;
  iv.start = canon_ts(start);
  if (!end) return iv;
  iv.end = canon_ts(*end);
  if (*iv.end < iv.start) throw Error(kEndBeforeStart);
  return iv;
}

TimeEntry create_entry(Db& db, const Clock& clock, IdSource& ids, const EntryFields& f) {
  const Interval iv = normalize_interval(f.start, f.end);
  return db.with([&](sqlite::Conn& c) {
    const std::string id = ids.new_id();
    const std::string now = now_ts(clock);
    sqlite::Tx tx(c, true);
    if (!iv.end) end_running(c, now, nullptr);
    sqlite::Stmt(c, kInsertEntry)
        .bind(1, id)
        .bind(2, f.project_id)
        .bind(3, trim_white_space(f.description))
        .bind(4, iv.start)
        .bind(5, iv.end)
        .bind(6, f.billable.value_or(true))
        .bind(7, norm_tags(f.tags.value_or("")))
        .bind(8, now)
        .run();
    tx.commit();
    return fetch_entry(c, id);
  });
}

uint64_t create_entries(Db& db, const Clock& clock, IdSource& ids,
                        const std::vector<NewEntry>& items) {
  return db.with([&](sqlite::Conn& c) {
    const std::string now = now_ts(clock);
    sqlite::Tx tx(c, true);
    BatchInsert batch(c, now);
    for (const NewEntry& item : items) {
      std::string start, end;
      try {
        start = canon_ts(item.start);
        end = canon_ts(item.end);
        if (end < start) throw Error(kEndBeforeStart);
      } catch (const Error&) {
        // The items before this one fail first when they cannot be stored.
        batch.flush();
        throw;
      }
      batch.add({ids.new_id(), item.project_id, std::string(trim_white_space(item.description)),
                 std::move(start), std::move(end), item.billable.value_or(true),
                 norm_tags(item.tags.value_or(""))});
    }
    batch.flush();
    tx.commit();
    return static_cast<uint64_t>(items.size());
  });
}

TimeEntry update_entry(Db& db, const Clock& clock, const std::string& id, const EntryFields& f) {
  const Interval iv = normalize_interval(f.start, f.end);
  return db.with([&](sqlite::Conn& c) {
    const std::string now = now_ts(clock);
    OptText tags;
    if (f.tags) tags = norm_tags(*f.tags);
    sqlite::Tx tx(c, true);
    if (!iv.end) end_running(c, now, &id);
    sqlite::Stmt(c,
                 "UPDATE time_entries SET project_id = ?2, description = ?3, start = ?4, end = ?5, "
                 "billable = COALESCE(?6, billable), tags = COALESCE(?7, tags) WHERE id = ?1")
        .bind(1, id)
        .bind(2, f.project_id)
        .bind(3, trim_white_space(f.description))
        .bind(4, iv.start)
        .bind(5, iv.end)
        .bind(6, f.billable)
        .bind(7, tags)
        .run();
    // An unknown id must not leave the other entries ended: fail before the
    // commit so the whole edit rolls back.
    if (c.changes() == 0) throw Error(kNoRows);
    tx.commit();
    return fetch_entry(c, id);
  });
}

void delete_entry(Db& db, const std::string& id) {
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt(c, "DELETE FROM time_entries WHERE id = ?1").bind(1, id).run();
  });
}

namespace {

constexpr const char* kWindowWhere = " FROM time_entries WHERE start >= ?1 AND start <= ?2";

// Calls `row` with each entry of list_entries, newest first.
template <class Row>
void each_entry(sqlite::Conn& c, const std::string& from, const std::string& to, Row row) {
  sqlite::Stmt s(c, std::string(kEntryColumns) + kWindowWhere + " ORDER BY start DESC");
  // Text comparison is time order only between Timestamps.
  s.bind(1, canon_ts(from)).bind(2, canon_ts(to));
  while (s.step()) row(map_entry(s));
}

}  // namespace

std::vector<TimeEntry> list_entries(Db& db, const std::string& from, const std::string& to) {
  return db.with([&](sqlite::Conn& c) {
    std::vector<TimeEntry> out;
    each_entry(c, from, to, [&](TimeEntry&& e) { out.push_back(std::move(e)); });
    return out;
  });
}

std::string list_entries_text(Db& db, const std::string& from, const std::string& to) {
  return db.with([&](sqlite::Conn& c) {
    // Room for the whole text at once, counted from the index: each fresh
    // page that regrowing the text touches costs more than the rows' copy.
    sqlite::Stmt n(c, std::string("SELECT count(*)") + kWindowWhere);
    n.bind(1, canon_ts(from)).bind(2, canon_ts(to));
    std::string out;
    out.reserve(static_cast<size_t>(n.step() ? std::max<int64_t>(0, n.int64(0)) : 0) * 256 + 16);
    out += '[';
    each_entry(c, from, to, [&](TimeEntry&& e) {
      if (out.size() > 1) out += ',';
      append_json(out, e);
    });
    out += ']';
    return out;
  });
}

}  // namespace bc::commands
