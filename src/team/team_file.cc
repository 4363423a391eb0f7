#include "team/team_file.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "commands/columns.h"
#include "models/record_schemas.h"
#include "time/timestamp.h"
#include "util/error.h"

namespace bc::team {

namespace {

void put_string(std::string& out, std::string_view s) {
  // nlohmann escapes as JSON requires and leaves non-ASCII as itself;
  // bytes that are not UTF-8 become U+FFFD rather than failing the file.
  out += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void put_opt_string(std::string& out, const std::optional<std::string>& s) {
  if (s)
    put_string(out, *s);
  else
    out += "null";
}

void put_int(std::string& out, int64_t v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void put_value(std::string& out, const std::string& v, std::string_view) { put_string(out, v); }
void put_value(std::string& out, const std::optional<std::string>& v, std::string_view) {
  put_opt_string(out, v);
}
void put_value(std::string& out, int64_t v, std::string_view) { put_int(out, v); }
void put_value(std::string& out, uint32_t v, std::string_view) { put_int(out, v); }
void put_value(std::string& out, double v, std::string_view) { out += format_amount(v); }
template <class R>
void put_value(std::string& out, const std::vector<R>& list, std::string_view nl);

// Writes one record; nl is the line break plus the indentation of the
// record's own braces, or empty for the compact form.
template <class R>
void put_value(std::string& out, const R& r, std::string_view nl)
  requires requires { Fields<R>::list; }
{
  const bool pretty = !nl.empty();
  const std::string inner = pretty ? std::string(nl) + "  " : std::string();
  bool first = true;
  out += '{';
  for_each_field<R>([&](const auto& f) {
    if (!first) out += ',';
    first = false;
    out += inner;
    out += '"';
    out += f.key;
    out += pretty ? "\": " : "\":";
    put_value(out, r.*f.member, inner);
  });
  out += nl;
  out += '}';
}

// The elements one to a line at the indentation after nl, or compact.
template <class R>
void put_value(std::string& out, const std::vector<R>& list, std::string_view nl) {
  if (list.empty()) {
    out += "[]";
    return;
  }
  const std::string inner = nl.empty() ? std::string() : std::string(nl) + "  ";
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    out += inner;
    put_value(out, list[i], inner);
  }
  out += nl;
  out += ']';
}

}  // namespace

std::string format_amount(double v) {
  if (!std::isfinite(v)) return "null";
  if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";
  // Shortest round-trip digits from to_chars, laid out by their decimal
  // exponent: plain from 1e-5 up to below 1e16, scientific outside.
  char buf[40];
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  std::string_view sci(buf, static_cast<size_t>(end - buf));
  std::string out;
  if (sci[0] == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exp10 = 0;
  std::string_view es = sci.substr(e + 1);
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp10);
  const int n = static_cast<int>(digits.size());
  const int point = exp10 + 1;  // digits before the decimal point
  if (point >= n && point <= 16) {
    out += digits;
    out.append(static_cast<size_t>(point - n), '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, static_cast<size_t>(point));
    out += '.';
    out += digits.substr(static_cast<size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    put_int(out, exp10);
  }
  return out;
}

std::string write_team_timesheet(const TeamTimesheet& t) {
  std::string out;
  put_value(out, t, "\n");
  return out;
}

std::string write_entries_compact(const std::vector<TeamEntry>& entries) {
  std::string out;
  put_value(out, entries, "");
  return out;
}

TeamTimesheet read_team_timesheet(std::string_view bytes) {
  return strict::read_document(bytes, schema_of<TeamTimesheet>());
}

void sanitize_team_entries(std::vector<TeamEntry>& entries) {
  for (TeamEntry& e : entries) {
    if (e.seconds < 0) e.seconds = 0;
    if (!std::isfinite(e.amount) || e.amount < 0) e.amount = 0;
  }
}

TeamRow map_team_row(const sqlite::Stmt& row) {
  TeamRow r;
  r.project = commands::col_opt_text(row, 0);
  r.client = commands::col_opt_text(row, 1);
  r.description = commands::col_text(row, 2);
  r.start = commands::col_text(row, 3);
  r.end = commands::col_text(row, 4);
  r.rate = commands::col_opt_real(row, 5);
  return r;
}

TeamEntry team_entry_of(TeamRow row) {
  TeamEntry e;
  Instant start = parse_instant(row.start);
  Instant end = parse_instant(row.end);
  e.seconds = std::max<int64_t>(0, whole_seconds_between(start, end));
  e.amount = row.rate ? *row.rate * (static_cast<double>(e.seconds) / 3600.0) : 0.0;
  // The file holds finite numbers only (its import refuses null): an amount
  // past the largest double is held there, as the import holds its totals.
  if (std::isinf(e.amount))
    e.amount = std::copysign(std::numeric_limits<double>::max(), e.amount);
  else if (std::isnan(e.amount))  // an infinite rate over no time
    e.amount = 0;
  e.project = std::move(row.project);
  e.client = std::move(row.client);
  e.description = std::move(row.description);
  e.start = std::move(row.start);
  e.end = std::move(row.end);
  return e;
}

}  // namespace bc::team
