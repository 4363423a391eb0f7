#include "stats/history_kept.h"

#include <cstring>
#include <type_traits>

namespace bc::commands {
namespace {

constexpr std::string_view kMagic = "bc-history-figures-1";

class Out {
 public:
  template <class T>
  void num(T v) {
    static_assert(std::is_arithmetic_v<T>);
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    s_.append(b, sizeof v);
  }
  void text(std::string_view t) {
    num(static_cast<uint64_t>(t.size()));
    s_.append(t);
  }
  void date(const local::Date& d) {
    num(static_cast<int32_t>(d.year));
    num(static_cast<int8_t>(d.month));
    num(static_cast<int8_t>(d.day));
  }
  std::string take() { return std::move(s_); }
  std::string s_;
};

class In {
 public:
  explicit In(std::string_view s) : s_(s) {}
  template <class T>
  bool num(T& v) {
    if (s_.size() < sizeof v) return false;
    std::memcpy(&v, s_.data(), sizeof v);
    s_.remove_prefix(sizeof v);
    return true;
  }
  bool text(std::string& t) {
    uint64_t n = 0;
    if (!num(n) || n > s_.size()) return false;
    t.assign(s_.data(), static_cast<size_t>(n));
    s_.remove_prefix(static_cast<size_t>(n));
    return true;
  }
  bool date(local::Date& d) {
    int32_t y = 0;
    int8_t m = 0, day = 0;
    if (!num(y) || !num(m) || !num(day) || m < 1 || m > 12 || day < 1 || day > 31) return false;
    d = {y, m, day};
    return true;
  }
  // A count of items of at least min_size bytes each that can still be here.
  bool count(uint64_t& n, size_t min_size) { return num(n) && n <= s_.size() / min_size; }
  bool done() const { return s_.empty(); }

 private:
  std::string_view s_;
};

}  // namespace

std::string encode_figures(const HistoryFigures& f) {
  Out o;
  o.s_.append(kMagic);
  o.num(static_cast<uint8_t>(f.days_built));
  o.num(static_cast<uint8_t>(f.projects_built));
  if (f.days_built) {
    o.text(f.until);
    o.num(f.sessions);
    o.num(static_cast<uint8_t>(f.longest_all));
    o.num(static_cast<uint64_t>(f.days.size()));
    for (const auto& [d, secs] : f.days) {
      auto n = f.slices.find(d);
      o.date(d);
      o.num(secs);
      o.num(n == f.slices.end() ? int64_t{0} : n->second);
    }
    o.num(static_cast<uint64_t>(f.pending_start.size()));
    for (const auto& [row, start] : f.pending_start) {
      o.num(row);
      o.text(start);
    }
    o.num(static_cast<uint64_t>(f.longest.size()));
    for (const HistoryFigures::Session& s : f.longest) {
      o.num(s.seconds);
      o.num(s.row);
      o.text(s.start);
    }
  }
  if (f.projects_built) {
    o.num(static_cast<uint64_t>(f.sums.size()));
    for (const auto& [id, sum] : f.sums) {
      stats_parts::ProjectSum::Kept k = sum.kept();
      o.text(id);
      o.num(k.hi);
      o.num(k.lo);
      o.num(k.count);
    }
  }
  return o.take();
}

bool decode_figures(std::string_view text, HistoryFigures& f) {
  f = HistoryFigures{};
  if (text.substr(0, kMagic.size()) != kMagic) return false;
  In in(text.substr(kMagic.size()));
  uint8_t days_built = 0, projects_built = 0;
  if (!in.num(days_built) || !in.num(projects_built) || days_built > 1 || projects_built > 1) return false;
  f.days_built = days_built;
  f.projects_built = projects_built;
  uint64_t n = 0;
  if (f.days_built) {
    uint8_t all = 0;
    if (!in.text(f.until) || !in.num(f.sessions) || !in.num(all) || all > 1) return false;
    f.longest_all = all;
    if (!in.count(n, 22)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      local::Date d;
      int64_t secs = 0, slices = 0;
      if (!in.date(d) || !in.num(secs) || !in.num(slices) || slices <= 0) return false;
      if (!f.days.emplace(d, secs).second) return false;
      f.slices.emplace(d, slices);
    }
    if (!in.count(n, 16)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      int64_t row = 0;
      std::string start;
      if (!in.num(row) || !in.text(start)) return false;
      if (!f.pending.insert({start, row}).second) return false;
      if (!f.pending_start.emplace(row, std::move(start)).second) return false;
    }
    if (!in.count(n, 24)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      HistoryFigures::Session s;
      if (!in.num(s.seconds) || !in.num(s.row) || !in.text(s.start)) return false;
      f.longest.insert(std::move(s));
    }
  }
  if (f.projects_built) {
    if (!in.count(n, 32)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      std::string id;
      stats_parts::ProjectSum::Kept k;
      if (!in.text(id) || !in.num(k.hi) || !in.num(k.lo) || !in.num(k.count) || k.count <= 0) return false;
      f.sums.emplace(std::move(id), stats_parts::ProjectSum::from_kept(k));
    }
  }
  return in.done();
}

}  // namespace bc::commands
