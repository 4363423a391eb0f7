// Entry lengths as SQLite measures them, without SQL for the common row.
//
// Totals and the longest session are defined by SQLite's arithmetic:
// "(julianday(end) - julianday(start)) * 86400.0", text comparison of the
// stored times, ROUND and CAST. Evaluating that in SQL costs more than the
// scan itself, so rows in the Timestamp form are measured here with the
// very same double operations; any other row goes to SQLite, so odd texts
// keep SQLite's own answers.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "db/sqlite.h"
#include "time/timestamp.h"

namespace bc::commands {

class EntrySpan {
 public:
  // from/to: the bounds of in_range, or empty when it is not needed.
  explicit EntrySpan(sqlite::Conn& c, std::string_view from = {}, std::string_view to = {});

  struct Row {
    bool later = false;              // end > start, as SQL compares them
    bool in_range = false;           // end >= from AND start <= to
    std::optional<double> seconds;   // NULL when SQLite cannot read a time
    // Parsed times, when both are RFC 3339 texts.
    bool parsed = false;
    Instant start, end;
  };

  // The row's start and end columns of st.
  Row measure(sqlite::Stmt& st, int start_col, int end_col);

 private:
  sqlite::Stmt slow_;
  std::string_view from_, to_;
};

// A result column's text without a copy; valid until the next step.
std::string_view column_view(sqlite::Stmt& st, int col);
// parse_instant without the exception; false for a text that does not read.
bool try_parse_instant(std::string_view text, Instant& out);

// CAST(ROUND(x) AS INTEGER) as SQLite computes it (halves away from zero,
// saturating at the 64-bit limits).
int64_t sqlite_round_to_integer(double x);

// The value of "(julianday(end) - julianday(start)) * 86400.0" for two
// Timestamps YYYY-MM-DDTHH:MM:SS.mmmZ, or none for any other text.
std::optional<double> timestamp_span(std::string_view start, std::string_view end);

}  // namespace bc::commands
