// The span index: finds the rows of a table with start and end columns that
// overlap a range, at a cost that follows the rows found, not the history.
//
// Rows are indexed by (span class, start). The class of a row is the number
// of hexadecimal digits of its length in whole seconds, so every row of
// class c is shorter than 16^c seconds, and a row of class c that overlaps
// [from, to] starts after from - 16^c: each class is one short range scan.
// Rows whose times are not exact Timestamps (or whose end is before their
// start) have classes of their own with looser bounds (see overlap_query.h).
// The class is an index expression, so every writer on any connection keeps
// it current without knowing about it.
#pragma once
#include <string>
#include <string_view>

namespace bc::db {

// Class of a row whose start or end is not a Timestamp SQLite reads back to
// the same text: text order says nothing about its length.
inline constexpr int kOddSpanClass = -1;
// Class of a row that ends before it starts.
inline constexpr int kBackwardSpanClass = 0;
// Largest class: 16^10 seconds is longer than the years 0000..9999.
inline constexpr int kMaxSpanClass = 10;

// 1 when the SQL expression t is a Timestamp that names a real instant, else
// 0 or NULL.
std::string exact_timestamp_sql(const std::string& t);

// The class expression over the columns start and end, each written with
// prefix (e.g. "e."). A query must spell it exactly so for SQLite to read
// it from the index.
std::string span_class_sql(std::string_view prefix = "");

// "CREATE INDEX IF NOT EXISTS <name> ON <table>(<class>, start) WHERE end IS NOT NULL".
std::string span_index_sql(std::string_view name, std::string_view table);

}  // namespace bc::db
