#include "stats/entry_span.h"

#include <sqlite3.h>

#include <cmath>

#include "util/error.h"

namespace bc::commands {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The Timestamp form exactly, seconds below 60 (SQLite reads no leap
// second). Field values are checked by the parser.
bool timestamp_form(std::string_view t) {
  if (t.size() != 24 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' ||
      t[16] != ':' || t[19] != '.' || t[23] != 'Z')
    return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22})
    if (!is_digit(t[static_cast<size_t>(i)])) return false;
  return t[17] <= '5';
}

// SQLite's julianday() of an instant read from a Timestamp: its internal
// count of milliseconds since the Julian epoch, divided by a day of them.
double julianday(const Instant& t) {
  constexpr int64_t kUnixEpochJdMs = 210866760000000;  // 1970-01-01T00:00Z
  int64_t ijd = t.sec * 1000 + t.nsec / 1000000 + kUnixEpochJdMs;
  return static_cast<double>(ijd) / 86400000.0;
}

double span_of(const Instant& s, const Instant& e) { return (julianday(e) - julianday(s)) * 86400.0; }

}  // namespace

std::string_view column_view(sqlite::Stmt& st, int col) {
  const unsigned char* p = sqlite3_column_text(st.raw(), col);
  if (!p) return {};
  return {reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st.raw(), col))};
}

bool try_parse_instant(std::string_view text, Instant& out) {
  try {
    out = parse_instant(text);
    return true;
  } catch (const Error&) {
    return false;
  }
}

int64_t sqlite_round_to_integer(double x) {
  constexpr double kMax = 9223372036854775807.0;
  if (std::isnan(x)) return 0;
  double r = x;
  if (r >= 0 && r < kMax - 1) {
    r = static_cast<double>(static_cast<int64_t>(r + 0.5));
  } else if (r < 0 && -r < kMax - 1) {
    r = -static_cast<double>(static_cast<int64_t>(-r + 0.5));
  }
  if (r <= -kMax) return INT64_MIN;
  if (r >= kMax) return INT64_MAX;
  return static_cast<int64_t>(r);
}

std::optional<double> timestamp_span(std::string_view start, std::string_view end) {
  Instant s, e;
  if (!timestamp_form(start) || !timestamp_form(end) || !try_parse_instant(start, s) ||
      !try_parse_instant(end, e))
    return std::nullopt;
  return span_of(s, e);
}

EntrySpan::EntrySpan(sqlite::Conn& c, std::string_view from, std::string_view to)
    : slow_(c,
            "SELECT ?2 > ?1, ?2 >= ?3 AND ?1 <= ?4,"
            " (julianday(?2) - julianday(?1)) * 86400.0"),
      from_(from),
      to_(to) {}

EntrySpan::Row EntrySpan::measure(sqlite::Stmt& st, int start_col, int end_col) {
  Row r;
  sqlite3_stmt* s = st.raw();
  bool text = sqlite3_column_type(s, start_col) == SQLITE_TEXT &&
              sqlite3_column_type(s, end_col) == SQLITE_TEXT;
  std::string_view start = column_view(st, start_col), end = column_view(st, end_col);
  r.parsed = try_parse_instant(start, r.start) && try_parse_instant(end, r.end);
  if (text) {
    // Text against text is the BINARY collation: bytes, then length.
    r.later = end > start;
    r.in_range = end >= from_ && start <= to_;
    if (r.parsed && timestamp_form(start) && timestamp_form(end)) r.seconds = span_of(r.start, r.end);
    if (r.seconds || !r.later) return r;
  }
  // Anything else is SQLite's to judge, with the values as stored.
  slow_.reset();
  if (sqlite3_bind_value(slow_.raw(), 1, sqlite3_column_value(s, start_col)) != SQLITE_OK ||
      sqlite3_bind_value(slow_.raw(), 2, sqlite3_column_value(s, end_col)) != SQLITE_OK)
    throw Error(sqlite3_errmsg(sqlite3_db_handle(slow_.raw())));
  slow_.bind(3, from_).bind(4, to_);
  if (!slow_.step()) throw Error("no result from a constant query");
  r.later = slow_.int64(0) != 0;
  r.in_range = slow_.int64(1) != 0;
  r.seconds = slow_.opt_real(2);
  return r;
}

}  // namespace bc::commands
