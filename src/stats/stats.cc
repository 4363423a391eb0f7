#include "stats/stats.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "stats/entry_span.h"
#include "stats/history_cache.h"
#include "stats/overlap_query.h"
#include "stats/stats_parts.h"
#include "time/timestamp.h"
#include "util/error.h"

namespace bc::commands {

namespace stats_parts {

const DayFinder::Day& DayFinder::at(int64_t sec) {
  if (valid_ && sec >= day_.lo && sec < day_.hi) return day_;
  day_.date = local::date_of(sec);
  day_.lo = std::min(local::day_start(day_.date), sec);
  day_.hi = local::day_end(day_.date);
  if (day_.hi <= sec) {
    // Clocks turned back across midnight put sec on a date whose first end
    // is already past: go on to the next wall-clock midnight instead.
    local::DateTime w = local::datetime_of(sec);
    day_.hi = sec + (86400 - (w.hour * 3600 + w.minute * 60 + w.second));
    day_.lo = sec;
    valid_ = true;
  } else {
    // Clocks turned back across midnight also leave the repeated evening
    // inside the next day's span, under the earlier date: a span with a
    // clock change is not kept, so each instant in it is looked up afresh.
    valid_ = local::offset_at(day_.lo) == local::offset_at(day_.hi - 1);
  }
  return day_;
}

std::string all_time_until(const Clock& clock) {
  return format_ts(clock.now() + std::chrono::seconds(86400));
}

}  // namespace stats_parts

namespace {

using stats_parts::DayFinder;

// Adds entries to a day map, clamped to one range.
class DaySplitter {
 public:
  DaySplitter(std::string_view from, std::string_view to) {
    try {
      lo_ = parse_instant(from);
    } catch (const Error& e) {
      throw Error(std::string("bad from: ") + e.what());
    }
    try {
      hi_ = parse_instant(to);
    } catch (const Error& e) {
      throw Error(std::string("bad to: ") + e.what());
    }
  }
  DaySplitter(const Instant& lo, const Instant& hi) : lo_(lo), hi_(hi) {}

  const Instant& lo() const { return lo_; }
  const Instant& hi() const { return hi_; }

  // Stored times that do not parse leave the entry out.
  void add(std::string_view start_text, std::string_view end_text) {
    Instant start, end;
    if (try_parse_instant(start_text, start) && try_parse_instant(end_text, end)) add(start, end);
  }

  void add(const Instant& start, const Instant& end) {
    stats_parts::for_each_slice(finder_, start, end, lo_, hi_, [&](const local::Date& d, int64_t secs) {
      if (last_ == days_.end() || last_->first != d) last_ = days_.try_emplace(d, 0).first;
      last_->second += secs;
    });
  }

  DayMap take() { return std::move(days_); }

 private:
  Instant lo_, hi_;
  DayMap days_;
  DayMap::iterator last_ = days_.end();
  DayFinder finder_;
};

}  // namespace

namespace {

// The rows are chosen by text comparison, which is time order only
// between Timestamps: bounds with an offset are brought to that form.
void split_rows(sqlite::Conn& c, DaySplitter& split, const std::string& from, const std::string& to) {
  static const OverlapQuery query("start, end", "FROM time_entries", "", "", "");
  sqlite::Stmt st(c, query.sql, sqlite::Stmt::kKeep);
  query.bind(st, from, to);
  while (st.step()) split.add(column_view(st, 0), column_view(st, 1));
}

}  // namespace

DayMap scanned_day_totals(sqlite::Conn& c, std::string_view from, std::string_view to) {
  DaySplitter split(from, to);
  split_rows(c, split, canon_ts(from), canon_ts(to));
  return split.take();
}

DayMap day_totals_map(sqlite::Conn& c, std::string_view from, std::string_view to) {
  DaySplitter split(from, to);
  const std::string lo_text = canon_ts(from), hi_text = canon_ts(to);
  // A transaction of the caller's may yet be rolled back.
  if (!sqlite3_get_autocommit(c.raw())) {
    split_rows(c, split, lo_text, hi_text);
    return split.take();
  }
  sqlite::Tx read(c);
  auto whole = history_cache(c).whole_days(c, split.lo(), split.hi());
  if (!whole) {
    split_rows(c, split, lo_text, hi_text);
    read.commit();
    return split.take();
  }
  // The kept whole days, and the rows of the two ends read as the scan of
  // the range would: each end's rows are a part of the range's, narrowed by
  // text two days beyond the end (more than any offset moves a text).
  const Instant from_at{whole->from, 0}, to_at{whole->to, 0};
  constexpr int64_t kMargin = 2 * 86400;
  DaySplitter head(split.lo(), from_at), tail(to_at, split.hi());
  split_rows(c, head, lo_text, format_ts(Instant{whole->from + kMargin, 0}));
  split_rows(c, tail, format_ts(Instant{whole->to - kMargin, 0}), hi_text);
  read.commit();
  DayMap days = head.take();
  for (const auto& [d, secs] : whole->days) days[d] += secs;
  for (const auto& [d, secs] : tail.take()) days[d] += secs;
  return days;
}

std::vector<DayTotal> daily_totals(sqlite::Conn& c, std::string_view from, std::string_view to) {
  DayMap days = day_totals_map(c, from, to);
  std::vector<DayTotal> out;
  out.reserve(days.size());
  for (const auto& [date, secs] : days) out.push_back({local::format_date(date), secs});
  return out;
}

std::vector<ProjectTotal> project_totals(sqlite::Conn& c) {
  return history_cache(c).project_totals(c);
}

AllTimeStats all_time_stats(sqlite::Conn& c, const Clock& clock) {
  return history_cache(c).all_time_stats(c, clock);
}

std::vector<DayTotal> daily_totals(Db& db, std::string_view from, std::string_view to) {
  return db.with([&](sqlite::Conn& c) { return daily_totals(c, from, to); });
}

std::vector<ProjectTotal> project_totals(Db& db) {
  return db.with([](sqlite::Conn& c) { return project_totals(c); });
}

AllTimeStats all_time_stats(Db& db, const Clock& clock) {
  return db.with([&](sqlite::Conn& c) { return all_time_stats(c, clock); });
}

namespace stats_parts {

bool ProjectSum::exact_value(double v) {
  if (!std::isfinite(v)) return false;
  double scaled = std::ldexp(v, kFractionBits);
  return std::fabs(scaled) < 0x1p100 && scaled == std::trunc(scaled);
}

ProjectSum::Fixed ProjectSum::to_fixed(double v) {
  return static_cast<Fixed>(std::ldexp(v, kFractionBits));
}

bool ProjectSum::add(double v) {
  // SQLite's own SUM of REAL values (3.43 and later): Kahan-Babuska-Neumaier.
  double t = kbn_sum_ + v;
  kbn_err_ += std::fabs(kbn_sum_) > std::fabs(v) ? (kbn_sum_ - t) + v : (v - t) + kbn_sum_;
  kbn_sum_ = t;
  ++count_;
  if (!exact_value(v)) {
    ++inexact_;
    return false;
  }
  fixed_ += to_fixed(v);
  return true;
}

void ProjectSum::remove(double v) {
  --count_;
  fixed_ -= to_fixed(v);
}

ProjectSum::Kept ProjectSum::kept() const {
  return {static_cast<int64_t>(fixed_ >> 64), static_cast<uint64_t>(fixed_), count_};
}

ProjectSum ProjectSum::from_kept(const Kept& k) {
  ProjectSum s;
  s.fixed_ = (static_cast<Fixed>(k.hi) << 64) | static_cast<Fixed>(k.lo);
  s.count_ = k.count;
  // Only the exact sum answers; should an inexact length come in, the
  // cache reads every row again.
  s.kbn_sum_ = std::ldexp(static_cast<double>(s.fixed_), -kFractionBits);
  return s;
}

int64_t ProjectSum::rounded() const {
  if (!exact()) {
    double sum = std::isnan(kbn_err_) ? kbn_sum_ : kbn_sum_ + kbn_err_;
    return std::max<int64_t>(0, sqlite_round_to_integer(sum));
  }
  if (fixed_ <= 0) return 0;
  Fixed whole = (fixed_ + (Fixed{1} << (kFractionBits - 1))) >> kFractionBits;
  return whole > INT64_MAX ? INT64_MAX : static_cast<int64_t>(whole);
}

local::Date today(const Clock& clock) {
  auto sec = std::chrono::floor<std::chrono::seconds>(clock.now().time_since_epoch()).count();
  return local::date_of(sec);
}

AllTimeStats summarise(sqlite::Conn& c, const DayMap& days, const DayMap& extra, bool any_session,
                       const Longest& longest, const local::Date& today) {
  AllTimeStats out;
  if (any_session && !longest.seconds)
    throw Error("Invalid column type Null at index: 0, name: secs");
  if (longest.seconds) {
    sqlite::Stmt day(c, "SELECT date(?1, 'localtime')");
    day.bind(1, longest.start);
    if (!day.step() || day.is_null(0))
      throw Error("Invalid column type Null at index: 1, name: date(start, 'localtime')");
    out.longest_session_seconds = *longest.seconds;
    out.longest_session_day = day.text(0);
  }
  // One pass in date order over both maps, with no map of its own: this
  // runs after every change, over every day of a long history.
  struct Best {
    local::Date date;
    int64_t seconds;
  };
  std::optional<Best> best_day, best_week;
  std::optional<local::Date> first;
  local::Date week{};
  int64_t week_secs = 0, week_end = INT64_MIN;  // days since 1970 of the next Monday
  auto close_week = [&] {
    if (week_end == INT64_MIN) return;
    if (!best_week || week_secs >= best_week->seconds)  // the later week wins a tie
      best_week = Best{week, week_secs};
  };
  const int64_t today_n = local::days_from_civil(today);
  int64_t streak_today = 0, streak_yesterday = 0;
  std::optional<int64_t> prev_day;  // days since 1970 of the last date with time
  int64_t streak = 0;
  bool today_active = false;
  auto take = [&](const local::Date& date, int64_t secs) {
    if (!first) first = date;
    out.total_seconds += secs;
    if (!best_day || secs >= best_day->seconds)  // the later date wins a tie
      best_day = Best{date, secs};
    if (secs <= 0) return;  // a date without a whole second breaks a streak
    ++out.active_days;
    int64_t n = local::days_from_civil(date);
    if (n >= week_end) {
      close_week();
      week = local::week_start(date);
      week_end = local::days_from_civil(week) + 7;
      week_secs = 0;
    }
    week_secs += secs;
    streak = (prev_day && *prev_day + 1 == n) ? streak + 1 : 1;
    out.longest_streak_days = std::max(out.longest_streak_days, streak);
    if (n == today_n) streak_today = streak, today_active = true;
    if (n == today_n - 1) streak_yesterday = streak;
    prev_day = n;
  };
  auto d = days.begin();
  auto x = extra.begin();
  while (d != days.end() || x != extra.end()) {
    if (x == extra.end() || (d != days.end() && d->first < x->first)) {
      take(d->first, d->second);
      ++d;
    } else if (d == days.end() || x->first < d->first) {
      take(x->first, x->second);
      ++x;
    } else {
      take(d->first, d->second + x->second);
      ++d, ++x;
    }
  }
  close_week();
  // Counted back from today, or from yesterday while today has no time yet.
  out.current_streak_days = today_active ? streak_today : streak_yesterday;
  if (first) out.first_day = local::format_date(*first);
  if (best_day) out.best_day = DayTotal{local::format_date(best_day->date), best_day->seconds};
  if (best_week) out.best_week = DayTotal{local::format_date(best_week->date), best_week->seconds};
  return out;
}

}  // namespace stats_parts

std::vector<ProjectTotal> fresh_project_totals(sqlite::Conn& c) {
  // The result of
  //   SELECT project_id, CAST(ROUND(SUM((julianday(end) - julianday(start))
  //   * 86400.0)) AS INTEGER) FROM time_entries WHERE end IS NOT NULL AND
  //   end > start AND project_id IS NOT NULL GROUP BY project_id
  // (ascending ids, one rounding per project), added up here: GROUP BY would
  // sort every row of the table for a handful of groups. NOT INDEXED: one
  // pass over the table beats an index walk that visits every row anyway.
  sqlite::Stmt st(c,
                  "SELECT project_id, start, end FROM time_entries NOT INDEXED"
                  " WHERE end IS NOT NULL AND project_id IS NOT NULL");
  EntrySpan span(c);
  std::map<std::string, stats_parts::ProjectSum, std::less<>> sums;
  auto last = sums.end();
  while (st.step()) {
    EntrySpan::Row r = span.measure(st, 1, 2);
    // An unreadable time is NULL, which SUM passes over; a project with
    // nothing readable gets no total instead of failing the whole list.
    if (!r.later || !r.seconds) continue;
    std::string_view id = column_view(st, 0);
    if (last == sums.end() || last->first != id) {
      last = sums.find(id);
      if (last == sums.end()) last = sums.emplace(std::string(id), stats_parts::ProjectSum{}).first;
    }
    last->second.add(*r.seconds);
  }
  std::vector<ProjectTotal> out;
  out.reserve(sums.size());
  for (const auto& [id, sum] : sums) out.push_back({id, sum.rounded()});
  return out;
}

AllTimeStats fresh_all_time_stats(sqlite::Conn& c, const Clock& clock) {
  using stats_parts::kSince;
  std::string until = stats_parts::all_time_until(clock);
  DaySplitter split(kSince, until);

  // One pass over the table serves both the day map (the rows that
  // day_totals_map would select for this range) and the longest session:
  //   SELECT CAST(ROUND((julianday(end) - julianday(start)) * 86400.0) AS
  //   INTEGER) AS secs, date(start, 'localtime') FROM time_entries WHERE
  //   end IS NOT NULL AND end > start ORDER BY secs DESC LIMIT 1
  // The index holds the rows in start order; the longest session is still
  // the first of its length in the table's order, as the query above gives.
  sqlite::Stmt st(c,
                  "SELECT start, end, rowid FROM time_entries INDEXED BY idx_entries_finished "
                  "WHERE end IS NOT NULL");
  EntrySpan span(c, kSince, until);
  bool any_session = false;
  stats_parts::Longest longest;
  int64_t longest_row = 0;
  while (st.step()) {
    EntrySpan::Row r = span.measure(st, 0, 1);
    if (r.in_range && r.parsed) split.add(r.start, r.end);
    if (!r.later) continue;
    any_session = true;
    if (!r.seconds) continue;  // NULL sorts last; fails only when every session is NULL
    int64_t secs = sqlite_round_to_integer(*r.seconds);
    int64_t row = st.int64(2);
    if (!longest.seconds || secs > *longest.seconds ||
        (secs == *longest.seconds && row < longest_row)) {
      longest.seconds = secs;
      longest_row = row;
      longest.start = st.text(0);
    }
  }
  return stats_parts::summarise(c, split.take(), {}, any_session, longest, stats_parts::today(clock));
}

}  // namespace bc::commands
