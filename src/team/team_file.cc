#include "team/team_file.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "commands/columns.h"
#include "models/strict_reader.h"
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

// Writes one entry; nl is the line break plus the indentation of the
// entry's own braces, or empty for the compact form.
void put_entry(std::string& out, const TeamEntry& e, std::string_view nl) {
  const bool pretty = !nl.empty();
  const std::string inner = pretty ? std::string(nl) + "  " : std::string();
  const char* colon = pretty ? ": " : ":";
  auto key = [&](const char* k, bool first) {
    if (!first) out += ',';
    out += inner;
    out += '"';
    out += k;
    out += '"';
    out += colon;
  };
  out += '{';
  key("project", true);
  put_opt_string(out, e.project);
  key("client", false);
  put_opt_string(out, e.client);
  key("description", false);
  put_string(out, e.description);
  key("start", false);
  put_string(out, e.start);
  key("end", false);
  put_string(out, e.end);
  key("seconds", false);
  put_int(out, e.seconds);
  key("amount", false);
  out += format_amount(e.amount);
  out += nl;
  out += '}';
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
  std::string out = "{\n  \"version\": ";
  put_int(out, t.version);
  out += ",\n  \"member\": ";
  put_string(out, t.member);
  out += ",\n  \"from\": ";
  put_string(out, t.from);
  out += ",\n  \"to\": ";
  put_string(out, t.to);
  out += ",\n  \"entries\": ";
  if (t.entries.empty()) {
    out += "[]";
  } else {
    out += '[';
    for (size_t i = 0; i < t.entries.size(); ++i) {
      if (i) out += ',';
      out += "\n    ";
      put_entry(out, t.entries[i], "\n    ");
    }
    out += "\n  ]";
  }
  out += "\n}";
  return out;
}

std::string write_entries_compact(const std::vector<TeamEntry>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ',';
    put_entry(out, entries[i], "");
  }
  out += ']';
  return out;
}

namespace {

const strict::Schema<TeamEntry>& team_entry_schema() {
  static const strict::Schema<TeamEntry> s("TeamEntry", {
      strict::text_or_null("project", &TeamEntry::project),
      strict::text_or_null("client", &TeamEntry::client),
      strict::text("description", &TeamEntry::description),
      strict::text("start", &TeamEntry::start),
      strict::text("end", &TeamEntry::end),
      strict::whole_number("seconds", &TeamEntry::seconds),
      strict::number("amount", &TeamEntry::amount),
  });
  return s;
}

const strict::Schema<TeamTimesheet>& team_timesheet_schema() {
  static const strict::Schema<TeamTimesheet> s("TeamTimesheet", {
      strict::version("version", &TeamTimesheet::version),
      strict::text("member", &TeamTimesheet::member),
      strict::text("from", &TeamTimesheet::from),
      strict::text("to", &TeamTimesheet::to),
      strict::list("entries", &TeamTimesheet::entries, team_entry_schema()),
  });
  return s;
}

}  // namespace

TeamTimesheet read_team_timesheet(std::string_view bytes) {
  return strict::read_document(bytes, team_timesheet_schema());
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
