#include "stats/history_cache.h"

#include <sqlite3.h>

#include <iterator>
#include <memory>

#include "stats/entry_span.h"
#include "db/history_log.h"
#include "time/local_time.h"
#include "util/error.h"

namespace bc::commands {

namespace {

using stats_parts::kSince;

// Longest sessions kept: taking out this many of them before any longer one
// comes in costs one more read of every row.
constexpr size_t kKeptSessions = 64;
// Changes applied before the figures are written back to the file: a new
// process then reads at most about this many, and the log stays short.
constexpr int64_t kKeepEvery = 256;

// Columns of the log and of the scans: rowid, project_id, start, end.
constexpr int kRow = 0, kProject = 1, kStart = 2, kEnd = 3;

bool is_null(sqlite::Stmt& st, int col) { return sqlite3_column_type(st.raw(), col) == SQLITE_NULL; }

std::string_view blob_view(sqlite::Stmt& st, int col) {
  const void* p = sqlite3_column_blob(st.raw(), col);
  if (!p) return {};
  return {static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st.raw(), col))};
}

void bind_blob(sqlite::Stmt& st, int i, std::string_view b) {
  if (sqlite3_bind_blob64(st.raw(), i, b.data(), b.size(), SQLITE_TRANSIENT) != SQLITE_OK)
    throw Error(sqlite3_errmsg(sqlite3_db_handle(st.raw())));
}

}  // namespace

HistoryCache& history_cache(sqlite::Conn& c) {
  std::shared_ptr<void>& slot = c.attached();
  if (!slot) slot = std::make_shared<HistoryCache>();
  return *static_cast<HistoryCache*>(slot.get());
}

void HistoryCache::forget() {
  f_ = HistoryFigures{};
  answer_.reset();
}

void HistoryCache::load(sqlite::Conn& c, int64_t stamp) {
  sqlite::Stmt k(c, "SELECT stamp, zone, body FROM history_kept WHERE id = 1");
  if (!k.step() || k.type(0) != SQLITE_INTEGER || k.int64(0) > stamp) return;
  if (blob_view(k, 1) != zone_identity_) return;
  HistoryFigures f;
  if (!decode_figures(blob_view(k, 2), f)) return;
  Instant until_at;
  if (f.days_built && !try_parse_instant(f.until, until_at)) return;
  f_ = std::move(f);
  until_at_ = until_at;
  stamp_ = kept_stamp_ = k.int64(0);
}

bool HistoryCache::catch_up(sqlite::Conn& c) {
  if (!db::history_log_installed(c)) {
    forget();
    return false;
  }
  std::optional<std::string> zone = local::zone_setting();
  if (!zone_ || *zone_ != zone) {
    if (zone_) forget();
    zone_ = zone;
    zone_identity_ = local::zone_identity();
  }
  int64_t now = 0;
  {
    sqlite::Stmt n(c, "SELECT n FROM history_stamp WHERE id = 1", sqlite::Stmt::kKeep);
    if (!n.step() || n.type(0) != SQLITE_INTEGER) {
      forget();
      return false;
    }
    now = n.int64(0);
  }
  if (!file_read_) {
    file_read_ = true;
    if (!f_.days_built && !f_.projects_built) load(c, now);
  }
  bool start_over = stamp_ > now;
  try {
    if (!start_over && stamp_ < now && (f_.days_built || f_.projects_built)) {
      sqlite::Stmt log(c,
                       "SELECT rid, project_id, start, end, kind, seq FROM history_log WHERE seq > ?1"
                       " ORDER BY seq",
                       sqlite::Stmt::kKeep);
      log.bind(1, stamp_);
      // Day figures are settled against until as it was when they were kept.
      EntrySpan days_span(c, kSince, f_.until), project_span(c);
      int64_t seq = stamp_;
      while (log.step()) {
        if (log.int64(5) != ++seq) break;  // a gap: changes the log does not hold
        int sign = log.int64(4) > 0 ? 1 : -1;
        if (f_.days_built) apply_days(days_span, sign, log);
        if (f_.projects_built) apply_projects(project_span, sign, log);
      }
      if (seq != now) start_over = true;
    }
  } catch (...) {
    forget();
    throw;
  }
  if (start_over) forget();
  stamp_ = now;
  return true;
}

void HistoryCache::maybe_keep(sqlite::Conn& c) {
  if (!f_.days_built && !f_.projects_built) return;
  if (!built_now_ && (stamp_ == kept_stamp_ || (kept_stamp_ >= 0 && stamp_ - kept_stamp_ < kKeepEvery)))
    return;
  int64_t timeout = 0;
  {
    sqlite::Stmt t(c, "PRAGMA busy_timeout");
    if (t.step()) timeout = t.int64(0);
  }
  // Only worth it when it costs no wait: a later call tries again.
  sqlite3_busy_timeout(c.raw(), 0);
  try {
    sqlite::Tx tx(c, true);
    sqlite::Stmt w(c, "INSERT OR REPLACE INTO history_kept (id, stamp, zone, body) VALUES (1, ?1, ?2, ?3)");
    w.bind(1, stamp_);
    bind_blob(w, 2, zone_identity_);
    bind_blob(w, 3, encode_figures(f_));
    w.run();
    sqlite::Stmt prune(c, "DELETE FROM history_log WHERE seq <= ?1");
    prune.bind(1, stamp_);
    prune.run();
    tx.commit();
    kept_stamp_ = stamp_;
    built_now_ = false;
  } catch (const Error&) {
  }
  sqlite3_busy_timeout(c.raw(), static_cast<int>(timeout));
}

// ---- all_time_stats ----

void HistoryCache::add_slices(int sign, const Instant& start, const Instant& end) {
  static const Instant lo = parse_instant(kSince);
  stats_parts::for_each_slice(finder_, start, end, lo, until_at_,
                              [&](const local::Date& d, int64_t secs) {
                                if (sign > 0) {
                                  f_.days[d] += secs;
                                  ++f_.slices[d];
                                  return;
                                }
                                auto n = f_.slices.find(d);
                                if (n == f_.slices.end()) return;  // cannot happen: added before
                                f_.days[d] -= secs;
                                if (--n->second == 0) {
                                  f_.slices.erase(n);
                                  f_.days.erase(d);
                                }
                              });
}

void HistoryCache::offer(Session s) {
  if (!f_.longest_all && (f_.longest.empty() || !Longer{}(s, *f_.longest.rbegin()))) return;
  f_.longest.insert(std::move(s));
  while (f_.longest.size() > kKeptSessions) {
    f_.longest.erase(std::prev(f_.longest.end()));
    f_.longest_all = false;
  }
}

void HistoryCache::apply_days(EntrySpan& span, int sign, sqlite::Stmt& row) {
  if (is_null(row, kEnd)) return;  // running entries never count
  answer_.reset();
  EntrySpan::Row r = span.measure(row, kStart, kEnd);
  int64_t rowid = row.int64(kRow);

  if (r.later) {
    f_.sessions += sign;
    if (r.seconds) {
      Session s{sqlite_round_to_integer(*r.seconds), rowid, std::string(column_view(row, kStart))};
      if (sign > 0) offer(std::move(s));
      else f_.longest.erase(s);
    }
  }

  if (!r.parsed) return;
  if (sign < 0) {
    auto p = f_.pending_start.find(rowid);
    if (p != f_.pending_start.end()) {
      f_.pending.erase({p->second, rowid});
      f_.pending_start.erase(p);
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
  f_.pending.insert({key, rowid});
  f_.pending_start[rowid] = std::move(key);
}

void HistoryCache::build_days(sqlite::Conn& c) {
  sqlite::Stmt st(c,
                  "SELECT rowid, project_id, start, end FROM time_entries INDEXED BY "
                  "idx_entries_finished WHERE end IS NOT NULL");
  EntrySpan span(c, kSince, f_.until);
  while (st.step()) apply_days(span, 1, st);
  f_.days_built = true;
  built_now_ = true;
}

void HistoryCache::find_longest(sqlite::Conn& c) {
  f_.longest.clear();
  f_.longest_all = true;
  sqlite::Stmt st(c, "SELECT rowid, project_id, start, end FROM time_entries WHERE end IS NOT NULL");
  EntrySpan span(c);
  while (st.step()) {
    EntrySpan::Row r = span.measure(st, kStart, kEnd);
    if (r.later && r.seconds)
      offer({sqlite_round_to_integer(*r.seconds), st.int64(kRow), st.text(kStart)});
  }
}

AllTimeStats HistoryCache::all_time_stats(sqlite::Conn& c, const Clock& clock) {
  // A transaction of the caller's may yet be rolled back.
  if (!sqlite3_get_autocommit(c.raw())) return fresh_all_time_stats(c, clock);
  AllTimeStats out;
  {
    sqlite::Tx read(c);
    out = catch_up(c) ? answer_days(c, clock) : fresh_all_time_stats(c, clock);
    read.commit();
  }
  maybe_keep(c);
  return out;
}

AllTimeStats HistoryCache::answer_days(sqlite::Conn& c, const Clock& clock) {
  std::string until = stats_parts::all_time_until(clock);
  // Settled figures hold only for clock readings from f_.until on.
  if (f_.days_built && until < f_.until) forget();
  try {
    if (until != f_.until || !f_.days_built) {
      f_.until = until;
      until_at_ = parse_instant(f_.until);
    }
    if (!f_.days_built) build_days(c);
    if (f_.longest.empty() && !f_.longest_all) find_longest(c);

    // The entries that wait for the clock and start by now: settled now, or
    // counted as far as the clock reads, beside the settled days. Those that
    // start later count for nothing yet.
    DayMap overlay;
    bool waiting = false;
    auto last = f_.pending.upper_bound({f_.until, INT64_MAX});
    if (f_.pending.begin() != last) {
      sqlite::Stmt one(c, "SELECT start, end FROM time_entries WHERE rowid = ?1", sqlite::Stmt::kKeep);
      EntrySpan span(c, kSince, f_.until);
      static const Instant lo = parse_instant(kSince);
      for (auto it = f_.pending.begin(); it != last;) {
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
          f_.pending_start.erase(it->second);
          it = f_.pending.erase(it);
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
    // The current streak counts from today: an answer of another day is not kept.
    const local::Date day = stats_parts::today(clock);
    if (answer_ && !waiting && answer_day_ == day) return *answer_;
    stats_parts::Longest longest;
    if (!f_.longest.empty()) {
      longest.seconds = f_.longest.begin()->seconds;
      longest.start = f_.longest.begin()->start;
    }
    if (!waiting) {
      answer_ = stats_parts::summarise(c, f_.days, {}, f_.sessions > 0, longest, day);
      answer_day_ = day;
      return *answer_;
    }
    return stats_parts::summarise(c, f_.days, overlay, f_.sessions > 0, longest, day);
  } catch (...) {
    forget();
    throw;
  }
}

// ---- daily_totals ----

std::optional<HistoryCache::WholeDays> HistoryCache::whole_days(sqlite::Conn& c, const Instant& lo,
                                                                const Instant& hi) {
  constexpr int64_t kMargin = 2 * 86400;
  constexpr int64_t kLongest = 4000 * 86400;  // well below the slices an entry may have
  if (!catch_up(c) || !f_.days_built) return std::nullopt;
  if (lo.sec < kMargin || hi.sec - lo.sec < 3 * kMargin) return std::nullopt;
  if (f_.longest.empty() ? !f_.longest_all : f_.longest.begin()->seconds > kLongest)
    return std::nullopt;
  WholeDays out;
  out.from = finder_.at(lo.sec + kMargin).hi;
  const local::Date before = finder_.at(out.from - 1).date;
  std::optional<local::Date> last;
  int64_t x = out.from;
  for (;;) {
    const stats_parts::DayFinder::Day d = finder_.at(x);
    if (d.hi > hi.sec - kMargin) break;
    // Only plain days: one date, from its first instant to the next date's.
    if (d.lo != x || d.lo != local::day_start(d.date) || d.hi != local::day_end(d.date) ||
        d.date == before || (last && !(*last < d.date)))
      return std::nullopt;
    auto it = f_.days.find(d.date);
    if (it != f_.days.end()) out.days.emplace(it->first, it->second);
    last = d.date;
    x = d.hi;
  }
  out.to = x;
  if (!last || out.to > until_at_.sec || finder_.at(out.to).date == *last) return std::nullopt;
  // An entry waiting for the clock may lie in these days.
  if (!f_.pending.empty() && f_.pending.begin()->first <= format_ts(Instant{out.to + kMargin, 0}))
    return std::nullopt;
  return out;
}

// ---- project_totals ----

void HistoryCache::apply_projects(EntrySpan& span, int sign, sqlite::Stmt& row) {
  if (is_null(row, kEnd) || is_null(row, kProject)) return;
  EntrySpan::Row r = span.measure(row, kStart, kEnd);
  if (!r.later || !r.seconds) return;
  std::string_view id = column_view(row, kProject);
  auto it = f_.sums.find(id);
  if (sign > 0) {
    if (it == f_.sums.end()) it = f_.sums.emplace(std::string(id), stats_parts::ProjectSum{}).first;
    // A length that cannot be taken out again exactly: no cache for it.
    if (!it->second.add(*r.seconds)) f_.projects_built = false;
    return;
  }
  if (it == f_.sums.end()) return;  // cannot happen: added before
  it->second.remove(*r.seconds);
  if (it->second.count() == 0) f_.sums.erase(it);
}

void HistoryCache::build_projects(sqlite::Conn& c) {
  f_.sums.clear();
  f_.projects_built = true;
  sqlite::Stmt st(c,
                  "SELECT rowid, project_id, start, end FROM time_entries NOT INDEXED"
                  " WHERE end IS NOT NULL AND project_id IS NOT NULL");
  EntrySpan span(c);
  while (st.step()) apply_projects(span, 1, st);
  built_now_ = true;
}

std::vector<ProjectTotal> HistoryCache::project_totals(sqlite::Conn& c) {
  if (!sqlite3_get_autocommit(c.raw())) return fresh_project_totals(c);
  std::vector<ProjectTotal> out;
  {
    sqlite::Tx read(c);
    if (!catch_up(c)) {
      out = fresh_project_totals(c);
      read.commit();
      return out;
    }
    try {
      if (!f_.projects_built) build_projects(c);
    } catch (...) {
      forget();
      throw;
    }
    out.reserve(f_.sums.size());
    for (const auto& [id, sum] : f_.sums) out.push_back({id, sum.rounded()});
    // An inexact length was added: these totals are right, but cannot
    // follow a change, so the next call reads every row again.
    if (!f_.projects_built) f_.sums.clear();
    read.commit();
  }
  maybe_keep(c);
  return out;
}

}  // namespace bc::commands
