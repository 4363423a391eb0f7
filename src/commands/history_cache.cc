#include "commands/history_cache.h"

#include <sqlite3.h>

#include <iterator>
#include <memory>

#include "commands/entry_span.h"
#include "time/local_time.h"
#include "util/error.h"

namespace bc::commands {

namespace {

using stats_parts::kSince;

// Past this many logged changes (a restore, a large import or sync; the
// 1000 in the triggers below) the log stops growing and the next call reads
// every row instead.
constexpr int64_t kLogCap = 1000;
// Longest sessions kept: taking out this many of them before any longer one
// comes in costs one more read of every row.
constexpr size_t kKeptSessions = 64;

constexpr const char* kInstall = R"sql(
CREATE TEMP TABLE IF NOT EXISTS bc_history_log (
  seq INTEGER PRIMARY KEY, kind, rid, project_id, start, end);
CREATE TEMP TRIGGER IF NOT EXISTS bc_history_ins AFTER INSERT ON main.time_entries
  WHEN NOT EXISTS (SELECT 1 FROM bc_history_log WHERE seq >= 1000)
  BEGIN
    INSERT INTO bc_history_log (kind, rid, project_id, start, end)
      VALUES (1, NEW.rowid, NEW.project_id, NEW.start, NEW.end);
  END;
CREATE TEMP TRIGGER IF NOT EXISTS bc_history_del AFTER DELETE ON main.time_entries
  WHEN NOT EXISTS (SELECT 1 FROM bc_history_log WHERE seq >= 1000)
  BEGIN
    INSERT INTO bc_history_log (kind, rid, project_id, start, end)
      VALUES (-1, OLD.rowid, OLD.project_id, OLD.start, OLD.end);
  END;
CREATE TEMP TRIGGER IF NOT EXISTS bc_history_upd
  AFTER UPDATE OF project_id, start, end ON main.time_entries
  WHEN NOT EXISTS (SELECT 1 FROM bc_history_log WHERE seq >= 1000)
  BEGIN
    INSERT INTO bc_history_log (kind, rid, project_id, start, end)
      VALUES (-1, OLD.rowid, OLD.project_id, OLD.start, OLD.end);
    INSERT INTO bc_history_log (kind, rid, project_id, start, end)
      VALUES (1, NEW.rowid, NEW.project_id, NEW.start, NEW.end);
  END;
)sql";

// Columns of the log and of the scans: rowid, project_id, start, end.
constexpr int kRow = 0, kProject = 1, kStart = 2, kEnd = 3;

bool is_null(sqlite::Stmt& st, int col) { return sqlite3_column_type(st.raw(), col) == SQLITE_NULL; }


}  // namespace

HistoryCache& history_cache(sqlite::Conn& c) {
  std::shared_ptr<void>& slot = c.attached();
  if (!slot) slot = std::make_shared<HistoryCache>();
  return *static_cast<HistoryCache*>(slot.get());
}

AllTimeStats all_time_stats(sqlite::Conn& c, const Clock& clock) {
  return history_cache(c).all_time_stats(c, clock);
}

std::vector<ProjectTotal> project_totals(sqlite::Conn& c) {
  return history_cache(c).project_totals(c);
}

void HistoryCache::forget() {
  days_built_ = false;
  days_.clear();
  slices_.clear();
  pending_.clear();
  pending_start_.clear();
  longest_.clear();
  longest_all_ = true;
  sessions_ = 0;
  answer_.reset();
  projects_built_ = false;
  sums_.clear();
}

bool HistoryCache::catch_up(sqlite::Conn& c) {
  // A log emptied inside a transaction comes back on rollback.
  if (!sqlite3_get_autocommit(c.raw())) return false;
  bool start_over = false;
  {
    // Dropping the table would take the triggers with it.
    sqlite::Stmt t(c, "SELECT count(*) FROM temp.sqlite_master WHERE type = 'trigger' AND name IN"
                      " ('bc_history_ins', 'bc_history_del', 'bc_history_upd')",
                   sqlite::Stmt::kKeep);
    if (!t.step() || t.int64(0) != 3) {
      c.exec(kInstall);
      start_over = true;
    }
  }
  std::optional<std::string> zone = local::zone_setting();
  if (zone != zone_) start_over = true;
  zone_ = zone;
  {
    sqlite::Stmt v(c, "PRAGMA data_version");
    if (!v.step()) throw Error("no result from PRAGMA data_version");
    int64_t version = v.int64(0);
    if (version != data_version_) start_over = true;
    data_version_ = version;
  }
  try {
    if (!start_over && (days_built_ || projects_built_)) {
      sqlite::Stmt log(c, "SELECT rid, project_id, start, end, kind, seq FROM bc_history_log ORDER BY seq",
                       sqlite::Stmt::kKeep);
      // Day figures are settled against until_ as it was when they were kept.
      EntrySpan days_span(c, kSince, until_), project_span(c);
      while (log.step()) {
        if (log.int64(5) >= kLogCap) {
          start_over = true;
          break;
        }
        int sign = log.int64(4) > 0 ? 1 : -1;
        if (days_built_) apply_days(days_span, sign, log);
        if (projects_built_) apply_projects(project_span, sign, log);
      }
    }
    c.exec("DELETE FROM bc_history_log");
  } catch (...) {
    forget();
    throw;
  }
  if (start_over) forget();
  return true;
}

// ---- all_time_stats ----

void HistoryCache::add_slices(int sign, const Instant& start, const Instant& end) {
  static const Instant lo = parse_instant(kSince);
  stats_parts::for_each_slice(finder_, start, end, lo, until_at_,
                              [&](const local::Date& d, int64_t secs) {
                                if (sign > 0) {
                                  days_[d] += secs;
                                  ++slices_[d];
                                  return;
                                }
                                auto n = slices_.find(d);
                                if (n == slices_.end()) return;  // cannot happen: added before
                                days_[d] -= secs;
                                if (--n->second == 0) {
                                  slices_.erase(n);
                                  days_.erase(d);
                                }
                              });
}

void HistoryCache::offer(Session s) {
  if (!longest_all_ && (longest_.empty() || !Longer{}(s, *longest_.rbegin()))) return;
  longest_.insert(std::move(s));
  while (longest_.size() > kKeptSessions) {
    longest_.erase(std::prev(longest_.end()));
    longest_all_ = false;
  }
}

void HistoryCache::apply_days(EntrySpan& span, int sign, sqlite::Stmt& row) {
  if (is_null(row, kEnd)) return;  // running entries never count
  answer_.reset();
  EntrySpan::Row r = span.measure(row, kStart, kEnd);
  int64_t rowid = row.int64(kRow);

  if (r.later) {
    sessions_ += sign;
    if (r.seconds) {
      Session s{sqlite_round_to_integer(*r.seconds), rowid, std::string(column_view(row, kStart))};
      if (sign > 0) offer(std::move(s));
      else longest_.erase(s);
    }
  }

  if (!r.parsed) return;
  if (sign < 0) {
    auto p = pending_start_.find(rowid);
    if (p != pending_start_.end()) {
      pending_.erase({p->second, rowid});
      pending_start_.erase(p);
      return;
    }
    if (r.in_range) add_slices(-1, r.start, r.end);
    return;
  }
  // Settled: its day figures are the same at every later clock reading.
  if (r.in_range && r.end <= until_at_) {
    add_slices(1, r.start, r.end);
    return;
  }
  // Text against text compares bytes: a start that is not text is read on
  // every call.
  std::string key = sqlite3_column_type(row.raw(), kStart) == SQLITE_TEXT
                        ? std::string(column_view(row, kStart))
                        : std::string();
  pending_.insert({key, rowid});
  pending_start_[rowid] = std::move(key);
}

void HistoryCache::build_days(sqlite::Conn& c) {
  sqlite::Stmt st(c,
                  "SELECT rowid, project_id, start, end FROM time_entries INDEXED BY "
                  "idx_entries_finished WHERE end IS NOT NULL");
  EntrySpan span(c, kSince, until_);
  while (st.step()) apply_days(span, 1, st);
  days_built_ = true;
}

void HistoryCache::find_longest(sqlite::Conn& c) {
  longest_.clear();
  longest_all_ = true;
  sqlite::Stmt st(c, "SELECT rowid, project_id, start, end FROM time_entries WHERE end IS NOT NULL");
  EntrySpan span(c);
  while (st.step()) {
    EntrySpan::Row r = span.measure(st, kStart, kEnd);
    if (r.later && r.seconds)
      offer({sqlite_round_to_integer(*r.seconds), st.int64(kRow), st.text(kStart)});
  }
}

AllTimeStats HistoryCache::all_time_stats(sqlite::Conn& c, const Clock& clock) {
  if (!catch_up(c)) return fresh_all_time_stats(c, clock);
  std::string until = stats_parts::all_time_until(clock);
  // Settled figures hold only for clock readings from until_ on.
  if (days_built_ && until < until_) forget();
  try {
    if (until != until_ || !days_built_) {
      until_ = until;
      until_at_ = parse_instant(until_);
    }
    if (!days_built_) build_days(c);
    if (longest_.empty() && !longest_all_) find_longest(c);

    // The entries that wait for the clock and start by now: settled now, or
    // counted as far as the clock reads, beside the settled days. Those that
    // start later count for nothing yet.
    DayMap overlay;
    bool waiting = false;
    auto last = pending_.upper_bound({until_, INT64_MAX});
    if (pending_.begin() != last) {
      sqlite::Stmt one(c, "SELECT start, end FROM time_entries WHERE rowid = ?1", sqlite::Stmt::kKeep);
      EntrySpan span(c, kSince, until_);
      static const Instant lo = parse_instant(kSince);
      for (auto it = pending_.begin(); it != last;) {
        one.reset();
        one.bind(1, it->second);
        if (!one.step()) {
          // Not where the log left it: start over rather than guess.
          forget();
          return fresh_all_time_stats(c, clock);
        }
        EntrySpan::Row r = span.measure(one, 0, 1);
        if (r.in_range && r.end <= until_at_) {
          add_slices(1, r.start, r.end);
          answer_.reset();
          pending_start_.erase(it->second);
          it = pending_.erase(it);
          continue;
        }
        if (r.in_range) {
          waiting = true;
          stats_parts::for_each_slice(finder_, r.start, r.end, lo, until_at_,
                                      [&](const local::Date& d, int64_t secs) { overlay[d] += secs; });
        }
        ++it;
      }
    }
    if (answer_ && !waiting) return *answer_;
    stats_parts::Longest longest;
    if (!longest_.empty()) {
      longest.seconds = longest_.begin()->seconds;
      longest.start = longest_.begin()->start;
    }
    if (!waiting) {
      answer_ = stats_parts::summarise(c, days_, sessions_ > 0, longest);
      return *answer_;
    }
    DayMap days = days_;
    for (const auto& [d, secs] : overlay) days[d] += secs;
    return stats_parts::summarise(c, days, sessions_ > 0, longest);
  } catch (...) {
    forget();
    throw;
  }
}

// ---- project_totals ----

void HistoryCache::apply_projects(EntrySpan& span, int sign, sqlite::Stmt& row) {
  if (is_null(row, kEnd) || is_null(row, kProject)) return;
  EntrySpan::Row r = span.measure(row, kStart, kEnd);
  if (!r.later || !r.seconds) return;
  std::string_view id = column_view(row, kProject);
  auto it = sums_.find(id);
  if (sign > 0) {
    if (it == sums_.end()) it = sums_.emplace(std::string(id), stats_parts::ProjectSum{}).first;
    // A length that cannot be taken out again exactly: no cache for it.
    if (!it->second.add(*r.seconds)) projects_built_ = false;
    return;
  }
  if (it == sums_.end()) return;  // cannot happen: added before
  it->second.remove(*r.seconds);
  if (it->second.count() == 0) sums_.erase(it);
}

void HistoryCache::build_projects(sqlite::Conn& c) {
  sums_.clear();
  projects_built_ = true;
  sqlite::Stmt st(c,
                  "SELECT rowid, project_id, start, end FROM time_entries NOT INDEXED"
                  " WHERE end IS NOT NULL AND project_id IS NOT NULL");
  EntrySpan span(c);
  while (st.step()) apply_projects(span, 1, st);
}

std::vector<ProjectTotal> HistoryCache::project_totals(sqlite::Conn& c) {
  if (!catch_up(c)) return fresh_project_totals(c);
  try {
    if (!projects_built_) build_projects(c);
  } catch (...) {
    forget();
    throw;
  }
  std::vector<ProjectTotal> out;
  out.reserve(sums_.size());
  for (const auto& [id, sum] : sums_) out.push_back({id, sum.rounded()});
  // An inexact length was added: these totals are right, but cannot follow
  // a change, so the next call reads every row again.
  if (!projects_built_) sums_.clear();
  return out;
}

}  // namespace bc::commands
