#include "sync/merge.h"

#include <charconv>
#include <optional>

#include "db/record_rows.h"
#include "time/timestamp.h"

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

// The tie-break text of a record: every field length-prefixed, so two
// records differ in text exactly when they differ in content. Each
// installation computes it alike, so at equal change times all of them keep
// the same version: the one with the byte-wise larger text.
class TieText {
 public:
  TieText& text(const std::string& v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v.size());
    out_.append("s").append(buf, r.ptr).append(":").append(v);
    return *this;
  }
  TieText& text(const OptText& v) { return v ? text(*v) : null(); }
  TieText& number(const OptNum& v) {
    if (!v) return null();
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, *v);
    out_.append("n").append(buf, r.ptr).append(";");
    return *this;
  }
  TieText& boolean(const std::optional<bool>& v) {
    if (!v) return null();
    out_ += *v ? "t" : "f";
    return *this;
  }
  std::string take() { return std::move(out_); }

 private:
  TieText& null() {
    out_ += "z";
    return *this;
  }
  std::string out_;
};

template <class V>
std::optional<V> flat(const strict::ThreeState<V>& v) {
  return v && *v ? std::optional<V>(**v) : std::nullopt;
}

std::string tie_text(const SProject& p) {
  return TieText()
      .text(p.id).text(p.name).text(p.client).text(p.color).number(p.hourly_rate)
      .number(flat(p.budget_hours)).text(flat(p.budget_period)).boolean(p.archived)
      .text(p.created_at).text(p.updated_at).take();
}

std::string tie_text(const SEntry& e) {
  return TieText()
      .text(e.id).text(e.project_id).text(e.description).text(e.start).text(e.end)
      .boolean(e.billable).text(e.tags).text(e.created_at).text(e.updated_at).take();
}

std::string tie_text(const SRule& r) {
  return TieText()
      .text(r.id).text(r.match_type).text(r.pattern).text(r.project_id).text(r.created_at)
      .text(r.updated_at).take();
}

// A record with a time nothing can read is passed over, as a damaged file
// is: stored, it would travel on to every installation and blank the
// windows that draw it. The others are stored in the one Timestamp form:
// times are ordered, and change times compared, as text.
bool canon_times(SProject& p) {
  return canon_ts_in_place(p.created_at) && canon_ts_in_place(p.updated_at);
}

bool canon_times(SEntry& e) {
  return canon_ts_in_place(e.start) && canon_ts_in_place(e.end) && canon_ts_in_place(e.created_at) &&
         canon_ts_in_place(e.updated_at);
}

bool canon_times(SRule& r) {
  return canon_ts_in_place(r.created_at) && canon_ts_in_place(r.updated_at);
}

// A deletion at a time that does not read would sort after every real
// change and so delete the record everywhere, for good.
bool canon_times(STomb& t) { return canon_ts_in_place(t.deleted_at); }

// The local rows as records, read only for ties.
class LocalRows {
 public:
  explicit LocalRows(sqlite::Conn& c)
      : project_(c,
                 "SELECT id, name, client, color, hourly_rate, budget_hours, budget_period, "
                 "archived, created_at, COALESCE(updated_at, created_at) FROM projects WHERE id = ?1"),
        entry_(c,
               "SELECT id, project_id, description, start, end, billable, tags, created_at, "
               "COALESCE(updated_at, created_at) FROM time_entries WHERE id = ?1"),
        rule_(c,
              "SELECT id, match_type, pattern, project_id, created_at, "
              "COALESCE(updated_at, created_at) FROM assignment_rules WHERE id = ?1") {}

  std::string text(const SProject&, const std::string& id) {
    SProject r;
    project_.bind(1, id);
    if (project_.step()) {
      r = {project_.text(0), project_.text(1), project_.opt_text(2), project_.text(3),
           project_.opt_real(4), {}, {}, project_.int64(7) != 0, project_.text(8),
           project_.text(9)};
      r.budget_hours.emplace(project_.opt_real(5));
      r.budget_period.emplace(project_.opt_text(6));
    }
    project_.reset();
    return tie_text(r);
  }

  std::string text(const SEntry&, const std::string& id) {
    SEntry r;
    entry_.bind(1, id);
    if (entry_.step()) {
      r = {entry_.text(0), entry_.opt_text(1), entry_.text(2), entry_.text(3), entry_.opt_text(4),
           entry_.int64(5) != 0, entry_.opt_text(6), entry_.text(7), entry_.text(8)};
    }
    entry_.reset();
    return tie_text(r);
  }

  std::string text(const SRule&, const std::string& id) {
    SRule r;
    rule_.bind(1, id);
    if (rule_.step()) {
      r = {rule_.text(0), rule_.text(1), rule_.text(2), rule_.text(3), rule_.text(4), rule_.text(5)};
    }
    rule_.reset();
    return tie_text(r);
  }

 private:
  sqlite::Stmt project_, entry_, rule_;
};

// What to do with a remote record.
enum class Apply { No, Yes, OverEqualStamp };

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

  // A deletion wins a tie. Also tells whether a tombstone exists, so that
  // the tombstone delete after a write runs only when there is one, and
  // whether the local row has the same time (the caller then breaks the tie).
  bool should_apply(std::string_view table, const std::string& id, const std::string& remote,
                    bool& had_tomb, bool& tie) {
    std::optional<std::string> tomb = tomb_time(table, id);
    had_tomb = tomb.has_value();
    tie = false;
    if (tomb && *tomb >= remote) return false;
    std::optional<std::string> local = row_time(table, id);
    tie = local && *local == remote;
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
        local_(c),
        project_unstamp_(c, "UPDATE projects SET updated_at = NULL WHERE id = ?1"),
        entry_unstamp_(c, "UPDATE time_entries SET updated_at = NULL WHERE id = ?1"),
        rule_unstamp_(c, "UPDATE assignment_rules SET updated_at = NULL WHERE id = ?1"),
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
                    "SELECT id, match_type, pattern, project_id, created_at, "
                    "COALESCE(updated_at, created_at) FROM assignment_rules "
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

  // Equal times with different content: the larger tie text wins. The row
  // then loses its stamp for a moment, so that writing the same stamp back
  // is not taken for a local edit by the update trigger.
  template <class R>
  Apply decide(std::string_view table, const R& r, bool& had_tomb, sqlite::Stmt& unstamp) {
    bool tie = false;
    if (times_.should_apply(table, r.id, r.updated_at, had_tomb, tie)) return Apply::Yes;
    if (!tie || tie_text(r) <= local_.text(r, r.id)) return Apply::No;
    unstamp.run_with(r.id);
    return Apply::OverEqualStamp;
  }

  void drop_tomb(std::string_view table, const std::string& id) {
    tomb_delete_.run_with(table, id);
  }

  void project(SProject p) {
    if (!canon_times(p)) return;
    bool had_tomb = false;
    if (decide("projects", p, had_tomb, project_unstamp_) == Apply::No) return;
    bool budget_sent = p.budget_hours.has_value() || p.budget_period.has_value();
    // ?1 to ?10 are the record's fields, a budget absent or null as NULL.
    project_upsert_.run_with(p.id, p.name, p.client, p.color, p.hourly_rate,
                             p.budget_hours.value_or(std::nullopt),
                             p.budget_period.value_or(std::nullopt), p.archived, p.created_at,
                             p.updated_at, budget_sent);
    if (had_tomb) drop_tomb("projects", p.id);
  }

  void entry(SEntry e) {
    if (!canon_times(e)) return;
    bool had_tomb = false;
    if (decide("time_entries", e, had_tomb, entry_unstamp_) == Apply::No) return;
    sqlite::bind_fields(entry_upsert_, e).run_with();
    if (had_tomb) drop_tomb("time_entries", e.id);
  }

  void rule(SRule r) {
    if (!canon_times(r)) return;
    bool had_tomb = false;
    bool tie = false;
    bool over_equal = false;
    if (!times_.should_apply("assignment_rules", r.id, r.updated_at, had_tomb, tie)) {
      if (!tie || tie_text(r) <= local_.text(r, r.id)) return;
      over_equal = true;
    }
    rule_clash_.bind(1, r.match_type).bind(2, r.pattern).bind(3, r.id);
    std::optional<SRule> clash;
    if (rule_clash_.step()) {
      clash = SRule{rule_clash_.text(0), rule_clash_.text(1), rule_clash_.text(2),
                    rule_clash_.text(3), rule_clash_.text(4), rule_clash_.text(5)};
    }
    rule_clash_.reset();
    if (clash) {
      // The same tie-break as for one record: equal times keep the pair on
      // the rule with the larger text, on every installation.
      if (clash->updated_at > r.updated_at) return;
      if (clash->updated_at == r.updated_at && tie_text(*clash) >= tie_text(r)) return;
      rule_clash_delete_.run_with(r.match_type, r.pattern, r.id);
    }
    if (over_equal) {
      rule_unstamp_.run_with(r.id);
    }
    sqlite::bind_fields(rule_upsert_, r).run_with();
    if (had_tomb) drop_tomb("assignment_rules", r.id);
  }

  void tombstone(STomb t) {
    // Only a checked name ever reaches the SQL text below.
    if (!is_synced_table(t.entity) || !canon_times(t)) return;
    std::optional<std::string> local_tomb = times_.tomb_time(t.entity, t.id);
    std::string effective = local_tomb && *local_tomb > t.deleted_at ? *local_tomb : t.deleted_at;
    std::optional<std::string> row = times_.row_time(t.entity, t.id);
    if (row) {
      if (*row > effective) return;
      sqlite::Stmt del(c_, "DELETE FROM " + t.entity + " WHERE id = ?1");
      del.bind(1, t.id);
      del.run();
    }
    tomb_store_.run_with(t.entity, t.id, effective);
  }

 private:
  sqlite::Conn& c_;
  ChangeTimes times_;
  LocalRows local_;
  sqlite::Stmt project_unstamp_, entry_unstamp_, rule_unstamp_;
  sqlite::Stmt tomb_delete_, tomb_store_;
  sqlite::Stmt project_upsert_, entry_upsert_;
  sqlite::Stmt rule_clash_, rule_clash_delete_, rule_upsert_;
};

}  // namespace

bool should_apply(sqlite::Conn& c, std::string_view table, const std::string& id,
                  const std::string& remote_time) {
  if (!is_synced_table(table)) throw Error("not a synced table: " + std::string(table));
  bool had_tomb = false;
  bool tie = false;
  return ChangeTimes(c).should_apply(table, id, remote_time, had_tomb, tie);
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
