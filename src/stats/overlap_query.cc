#include "stats/overlap_query.h"

#include "db/span_index.h"
#include "time/timestamp.h"
#include "util/error.h"

namespace bc::commands {

namespace {

constexpr int kFirstBound = 3;  // ?3 is the bound of class 0

// 16^c seconds; beyond the years a Timestamp can name from class 10 on.
int64_t class_length(int c) {
  int64_t n = 1;
  for (int i = 0; i < c; ++i) n *= 16;
  return n;
}

}  // namespace

OverlapQuery::OverlapQuery(std::string_view columns, std::string_view source,
                           std::string_view prefix, std::string_view where,
                           std::string_view order) {
  std::string common = "SELECT ";
  common.append(columns).append(" ").append(source);
  common.append(" WHERE ").append(prefix).append("end IS NOT NULL AND ");
  common.append(prefix).append("end >= ?1 AND ").append(prefix).append("start <= ?2");
  if (!where.empty()) common.append(" AND ").append(where);
  common.append(" AND ").append(db::span_class_sql(prefix)).append(" = ");
  // Rows that are not exact Timestamps: no bound below, as text order does
  // not follow their times.
  sql = common;
  sql.append("-1");
  for (int c = db::kBackwardSpanClass; c <= db::kMaxSpanClass; ++c) {
    sql.append(" UNION ALL ").append(common).append(std::to_string(c));
    sql.append(" AND ").append(prefix).append("start >= ?").append(std::to_string(kFirstBound + c));
  }
  if (!order.empty()) sql.append(" ").append(order);
}

void OverlapQuery::bind(sqlite::Stmt& st, std::string_view from, std::string_view to) const {
  st.bind(1, from).bind(2, to);
  // A row that ends before it starts and overlaps starts after from itself.
  st.bind(kFirstBound + db::kBackwardSpanClass, from);
  Instant lo;
  bool exact = true;
  try {
    lo = parse_instant(from);
    exact = format_ts(lo) == from;
  } catch (const Error&) {
    exact = false;
  }
  const Instant first = parse_instant("0000-01-01T00:00:00Z");
  for (int c = db::kBackwardSpanClass + 1; c <= db::kMaxSpanClass; ++c) {
    int64_t len = class_length(c);
    // A row of class c is shorter than 16^c seconds: one that ends at or
    // after from started after from - 16^c. Before the first Timestamp, or
    // for a bound that is no Timestamp, every start qualifies.
    if (!exact || lo.sec - first.sec < len) {
      st.bind(kFirstBound + c, "");
    } else {
      st.bind(kFirstBound + c, format_ts(Instant{lo.sec - len, lo.nsec}));
    }
  }
}

}  // namespace bc::commands
