// The pieces the statistics share between the full computation over every
// entry and the cache that keeps its answers current (history_cache.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stats/stats.h"
#include "time/timestamp.h"

namespace bc::commands::stats_parts {

// The day figures of all_time_stats run from here to one day after now.
inline constexpr const char* kSince = "1970-01-01T00:00:00.000Z";
std::string all_time_until(const Clock& clock);

// The local day an instant falls in, as [lo, hi) in Unix seconds, keeping
// the last day asked about (the zone rules cost more than the scan).
class DayFinder {
 public:
  struct Day {
    local::Date date;
    int64_t lo = 0, hi = 0;
  };
  const Day& at(int64_t sec);

 private:
  Day day_;
  bool valid_ = false;
};

// Calls f(date, whole seconds) for each local-day slice of [start, end]
// clamped to [lo, hi], at most 5,000 slices.
template <class F>
void for_each_slice(DayFinder& finder, Instant start, Instant end, const Instant& lo,
                    const Instant& hi, F&& f) {
  constexpr int kMaxSlicesPerEntry = 5000;
  Instant s = std::max(start, lo);
  Instant e = std::min(end, hi);
  for (int slices = 0; s < e && slices < kMaxSlicesPerEntry; ++slices) {
    const DayFinder::Day& day = finder.at(s.sec);
    Instant slice_end = std::min(Instant{day.hi, 0}, e);
    if (slice_end <= s) break;
    f(day.date, whole_seconds_between(s, slice_end));
    s = slice_end;
  }
}

// The longest session: its rounded seconds and stored start text.
struct Longest {
  std::optional<int64_t> seconds;
  std::string start;
};

// The local date of the clock's now: where the current streak counts back from.
local::Date today(const Clock& clock);

// The AllTimeStats of a day map, with `extra` added to it (the entries
// waiting for the clock, counted up to now), and the longest session. The
// current streak is the days in a row with at least a whole second, counted
// back from today, or from yesterday when today has none (a day not yet
// over breaks no run). any_session: some finished entry ends after it
// starts (with no longest, every one of them has an unreadable length,
// which fails as the SQL does).
AllTimeStats summarise(sqlite::Conn& c, const DayMap& days, const DayMap& extra, bool any_session,
                       const Longest& longest, const local::Date& today);

// One project's seconds. Lengths are multiples of a tiny power of two, so
// they are summed exactly in fixed point; the total is then rounded once,
// which is what SQLite's compensated SUM gives for such values, and an
// exact sum can take a length out again. A length that is not such a
// multiple is added with the compensated sum instead.
class ProjectSum {
 public:
  // False when v was not exact, so that only the compensated sum has it.
  bool add(double v);
  // Only for a v that add took exactly.
  void remove(double v);
  bool exact() const { return inexact_ == 0; }
  int64_t count() const { return count_; }
  // CAST(ROUND(SUM) AS INTEGER), raised to 0.
  int64_t rounded() const;
  // Whether v can be summed exactly.
  static bool exact_value(double v);

  // An exact sum as it is kept between runs.
  struct Kept {
    int64_t hi = 0;
    uint64_t lo = 0;
    int64_t count = 0;
  };
  // Only for an exact() sum.
  Kept kept() const;
  static ProjectSum from_kept(const Kept& k);

 private:
  __extension__ typedef __int128 Fixed;
  static constexpr int kFractionBits = 40;
  static Fixed to_fixed(double v);
  Fixed fixed_ = 0;
  double kbn_sum_ = 0, kbn_err_ = 0;
  int64_t count_ = 0, inexact_ = 0;
};

}  // namespace bc::commands::stats_parts
