#include "sync/merge.h"

#include <optional>

namespace bc::sync {
namespace {

bool is_synced_table(std::string_view t) {
  return t == "projects" || t == "time_entries" || t == "assignment_rules";
}

// SQLite ignores this pragma inside a transaction, so it brackets the
// transaction. Switching back on is best effort: a failure leaves nothing to
// undo.
class ForeignKeysOff {
 public:
  explicit ForeignKeysOff(sqlite::Conn& c) : c_(c) { c_.exec("PRAGMA foreign_keys=OFF"); }
  ~ForeignKeysOff() {
    try {
      c_.exec("PRAGMA foreign_keys=ON");
    } catch (const Error&) {
    }
  }
  ForeignKeysOff(const ForeignKeysOff&) = delete;
  ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

 private:
  sqlite::Conn& c_;
};

std::optional<std::string> first_text(sqlite::Stmt& s) {
  std::optional<std::string> out;
  if (s.step()) out = s.text(0);
  s.reset();
  return out;
}

// The local change times of records and deletions, and the decision of
// should_apply on them.
class ChangeTimes {
 public:
  explicit ChangeTimes(sqlite::Conn& c)
      : tomb_time_(c, "SELECT deleted_at FROM tombstones WHERE entity = ?1 AND id = ?2"),
        project_time_(c, "SELECT COALESCE(updated_at, created_at) FROM projects WHERE id = ?1"),
        entry_time_(c, "SELECT COALESCE(updated_at, created_at) FROM time_entries WHERE id = ?1"),
        rule_time_(c, "SELECT COALESCE(updated_at, created_at) FROM assignment_rules WHERE id = ?1") {}

  std::optional<std::string> tomb_time(std::string_view table, const std::string& id) {
    tomb_time_.bind(1, table).bind(2, id);
    return first_text(tomb_time_);
  }

  // table must be one of the three synced tables.
  std::optional<std::string> row_time(std::string_view table, const std::string& id) {
    sqlite::Stmt& s = table == "projects" ? project_time_
                      : table == "time_entries" ? entry_time_
                                                : rule_time_;
    s.bind(1, id);
    return first_text(s);
  }

  // A deletion wins a tie, and so does the local row. Also tells whether a
  // tombstone exists, so that the tombstone delete after a write runs only
  // when there is one.
  bool should_apply(std::string_view table, const std::string& id, const std::string& remote,
                    bool& had_tomb) {
    std::optional<std::string> tomb = tomb_time(table, id);
    had_tomb = tomb.has_value();
    if (tomb && *tomb >= remote) return false;
    std::optional<std::string> local = row_time(table, id);
    return !local || *local < remote;
  }

 private:
  sqlite::Stmt tomb_time_, project_time_, entry_time_, rule_time_;
};

// The statements of one merge, prepared once.
class Merger {
 public:
  explicit Merger(sqlite::Conn& c)
      : c_(c),
        times_(c),
        tomb_delete_(c, "DELETE FROM tombstones WHERE entity = ?1 AND id = ?2"),
        tomb_store_(c,
                    "INSERT INTO tombstones (entity, id, deleted_at) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(entity, id) DO UPDATE SET deleted_at = excluded.deleted_at"),
        project_upsert_(
            c,
            "INSERT INTO projects (id, name, client, color, hourly_rate, budget_hours, "
            "budget_period, archived, created_at, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
            "ON CONFLICT(id) DO UPDATE SET name = excluded.name, client = excluded.client, "
            "color = excluded.color, hourly_rate = excluded.hourly_rate, "
            "budget_hours = CASE WHEN ?11 THEN excluded.budget_hours ELSE budget_hours END, "
            "budget_period = CASE WHEN ?11 THEN excluded.budget_period ELSE budget_period END, "
            "archived = excluded.archived, created_at = excluded.created_at, "
            "updated_at = excluded.updated_at"),
        entry_upsert_(
            c,
            "INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, "
            "created_at, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, COALESCE(?6, 1), COALESCE(?7, ''), ?8, ?9) "
            "ON CONFLICT(id) DO UPDATE SET project_id = excluded.project_id, "
            "description = excluded.description, start = excluded.start, end = excluded.end, "
            "billable = CASE WHEN ?6 IS NULL THEN billable ELSE excluded.billable END, "
            "tags = CASE WHEN ?7 IS NULL THEN tags ELSE excluded.tags END, "
            "created_at = excluded.created_at, updated_at = excluded.updated_at"),
        rule_clash_(c,
                    "SELECT COALESCE(updated_at, created_at) FROM assignment_rules "
                    "WHERE match_type = ?1 AND pattern = ?2 AND id != ?3"),
        rule_clash_delete_(c,
                           "DELETE FROM assignment_rules "
                           "WHERE match_type = ?1 AND pattern = ?2 AND id != ?3"),
        rule_upsert_(c,
                     "INSERT INTO assignment_rules (id, match_type, pattern, project_id, "
                     "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                     "ON CONFLICT(id) DO UPDATE SET match_type = excluded.match_type, "
                     "pattern = excluded.pattern, project_id = excluded.project_id, "
                     "created_at = excluded.created_at, updated_at = excluded.updated_at") {}

  bool decide(std::string_view table, const std::string& id, const std::string& remote,
              bool& had_tomb) {
    return times_.should_apply(table, id, remote, had_tomb);
  }

  void drop_tomb(std::string_view table, const std::string& id) {
    tomb_delete_.bind(1, table).bind(2, id);
    tomb_delete_.run();
    tomb_delete_.reset();
  }

  void project(const SProject& p) {
    bool had_tomb = false;
    if (!decide("projects", p.id, p.updated_at, had_tomb)) return;
    bool budget_sent = p.budget_hours.has_value() || p.budget_period.has_value();
    sqlite::Stmt& s = project_upsert_;
    s.bind(1, p.id).bind(2, p.name).bind(3, p.client).bind(4, p.color).bind(5, p.hourly_rate);
    if (p.budget_hours && *p.budget_hours) s.bind(6, **p.budget_hours); else s.bind_null(6);
    if (p.budget_period && *p.budget_period) s.bind(7, **p.budget_period); else s.bind_null(7);
    s.bind(8, p.archived).bind(9, p.created_at).bind(10, p.updated_at).bind(11, budget_sent);
    s.run();
    s.reset();
    if (had_tomb) drop_tomb("projects", p.id);
  }

  void entry(const SEntry& e) {
    bool had_tomb = false;
    if (!decide("time_entries", e.id, e.updated_at, had_tomb)) return;
    sqlite::Stmt& s = entry_upsert_;
    s.bind(1, e.id).bind(2, e.project_id).bind(3, e.description).bind(4, e.start).bind(5, e.end);
    s.bind(6, e.billable).bind(7, e.tags).bind(8, e.created_at).bind(9, e.updated_at);
    s.run();
    s.reset();
    if (had_tomb) drop_tomb("time_entries", e.id);
  }

  void rule(const SRule& r) {
    bool had_tomb = false;
    if (!decide("assignment_rules", r.id, r.updated_at, had_tomb)) return;
    rule_clash_.bind(1, r.match_type).bind(2, r.pattern).bind(3, r.id);
    std::optional<std::string> clash = first_text(rule_clash_);
    if (clash) {
      if (*clash >= r.updated_at) return;
      rule_clash_delete_.bind(1, r.match_type).bind(2, r.pattern).bind(3, r.id);
      rule_clash_delete_.run();
      rule_clash_delete_.reset();
    }
    sqlite::Stmt& s = rule_upsert_;
    s.bind(1, r.id).bind(2, r.match_type).bind(3, r.pattern).bind(4, r.project_id);
    s.bind(5, r.created_at).bind(6, r.updated_at);
    s.run();
    s.reset();
    if (had_tomb) drop_tomb("assignment_rules", r.id);
  }

  void tombstone(const STomb& t) {
    // Only a checked name ever reaches the SQL text below.
    if (!is_synced_table(t.entity)) return;
    std::optional<std::string> local_tomb = times_.tomb_time(t.entity, t.id);
    std::string effective = local_tomb && *local_tomb > t.deleted_at ? *local_tomb : t.deleted_at;
    std::optional<std::string> row = times_.row_time(t.entity, t.id);
    if (row) {
      if (*row > effective) return;
      sqlite::Stmt del(c_, "DELETE FROM " + t.entity + " WHERE id = ?1");
      del.bind(1, t.id);
      del.run();
    }
    tomb_store_.bind(1, t.entity).bind(2, t.id).bind(3, effective);
    tomb_store_.run();
    tomb_store_.reset();
  }

 private:
  sqlite::Conn& c_;
  ChangeTimes times_;
  sqlite::Stmt tomb_delete_, tomb_store_;
  sqlite::Stmt project_upsert_, entry_upsert_;
  sqlite::Stmt rule_clash_, rule_clash_delete_, rule_upsert_;
};

}  // namespace

bool should_apply(sqlite::Conn& c, std::string_view table, const std::string& id,
                  const std::string& remote_time) {
  if (!is_synced_table(table)) throw Error("not a synced table: " + std::string(table));
  bool had_tomb = false;
  return ChangeTimes(c).should_apply(table, id, remote_time, had_tomb);
}

void merge_payloads(sqlite::Conn& c, const std::vector<SyncPayload>& peers) {
  ForeignKeysOff fk(c);
  // Immediate: the merge reads before it writes while the sampler commits on
  // its own connection; a deferred transaction could not take the write lock.
  sqlite::Tx tx(c, true);
  {
    Merger m(c);
    for (const SyncPayload& p : peers)
      for (const SProject& r : p.projects) m.project(r);
    for (const SyncPayload& p : peers)
      for (const SEntry& r : p.entries) m.entry(r);
    for (const SyncPayload& p : peers)
      for (const SRule& r : p.rules) m.rule(r);
    for (const SyncPayload& p : peers)
      for (const STomb& t : p.tombstones) m.tombstone(t);
  }
  c.exec(
      "UPDATE time_entries SET project_id = NULL WHERE project_id IS NOT NULL "
      "AND project_id NOT IN (SELECT id FROM projects)");
  c.exec("DELETE FROM assignment_rules WHERE project_id NOT IN (SELECT id FROM projects)");
  tx.commit();
}

}  // namespace bc::sync
