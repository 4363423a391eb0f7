#include "db/span_index.h"

namespace bc::db {

// SQLite writes the instant it reads back as the very same text (a day 31 in
// February does not).
std::string exact_timestamp_sql(const std::string& t) {
  return "strftime('%Y-%m-%dT%H:%M:%fZ', julianday(" + t + ")) = " + t;
}

std::string span_class_sql(std::string_view prefix) {
  const std::string s = std::string(prefix) + "start";
  const std::string e = std::string(prefix) + "end";
  // Whole seconds of each end, rounded down: the true length is below
  // their difference plus one second.
  return "(CASE WHEN " + exact_timestamp_sql(s) + " AND " + exact_timestamp_sql(e) + " THEN CASE WHEN " + e +
         " < " + s + " THEN 0 ELSE length(printf('%x', CAST(strftime('%s', " + e +
         ") AS INTEGER) - CAST(strftime('%s', " + s + ") AS INTEGER))) END ELSE -1 END)";
}

std::string span_index_sql(std::string_view name, std::string_view table) {
  return "CREATE INDEX IF NOT EXISTS " + std::string(name) + " ON " + std::string(table) + "(" +
         span_class_sql() + ", start) WHERE end IS NOT NULL";
}

}  // namespace bc::db
