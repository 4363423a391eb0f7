#include "commands/activity_list.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "db/record_rows.h"
#include "stats/overlap_query.h"
#include "time/timestamp.h"
#include "util/error.h"

namespace bc::commands {

namespace {

// Where a listed row sorts: ORDER BY start DESC, with equal starts as the
// start index holds them (by rowid), text before blob, each by its bytes.
struct SortKey {
  bool blob = false;
  std::string_view start;
  int64_t rowid = 0;
  bool mapped = true;
  size_t at = 0;  // into the mapped rows, or into the failed ones
  auto tie() const { return std::tie(blob, start, rowid); }
};

}  // namespace

std::vector<ActivitySegment> list_activity(Db& db, const std::string& from, const std::string& to) {
  return db.with([&](sqlite::Conn& c) {
    const std::string lo = canon_ts(from);
    const std::string hi = canon_ts(to);
    static const OverlapQuery query(column_list<ActivitySegment>() + ", rowid",
                                    "FROM activity_segments", "", "", "");
    sqlite::Stmt s(c, query.sql, sqlite::Stmt::kKeep);
    query.bind(s, lo, hi);
    // The union comes class by class; the rows are few, so they are sorted
    // here. A row that cannot be mapped keeps its stored bytes and error.
    std::vector<ActivitySegment> out;
    std::vector<SortKey> keys;
    std::vector<std::pair<std::string, std::string>> failed;  // stored start, error
    while (s.step()) {
      SortKey k{s.type(3) == SQLITE_BLOB, {}, s.int64(6), true, out.size()};
      try {
        out.push_back(sqlite::read_row<ActivitySegment>(s));
      } catch (const Error& e) {
        const void* p = sqlite3_column_blob(s.raw(), 3);
        size_t n = static_cast<size_t>(sqlite3_column_bytes(s.raw(), 3));
        failed.emplace_back(p ? std::string(static_cast<const char*>(p), n) : std::string(), e.what());
        k.mapped = false;
        k.at = failed.size() - 1;
      }
      keys.push_back(k);
    }
    for (SortKey& k : keys) k.start = k.mapped ? out[k.at].start : failed[k.at].first;
    std::sort(keys.begin(), keys.end(),
              [](const SortKey& a, const SortKey& b) { return a.tie() > b.tie(); });
    std::vector<ActivitySegment> sorted;
    sorted.reserve(out.size());
    for (const SortKey& k : keys) {
      // The first row that cannot be mapped, in listing order, fails the list.
      if (!k.mapped) throw Error(failed[k.at].second);
      sorted.push_back(std::move(out[k.at]));
    }
    return sorted;
  });
}

}  // namespace bc::commands
