#include "commands/time_report.h"

#include <algorithm>
#include <chrono>

#include "commands/cache_document.h"
#include "commands/html_escape.h"
#include "stats/overlap_query.h"
#include "time/local_time.h"
#include "time/timestamp.h"
#include "util/decimal.h"
#include "util/error.h"
#include "util/file_io.h"

namespace bc::commands {

namespace {

void two_digits(std::string& out, int v) {
  out += static_cast<char>('0' + (v / 10) % 10);
  out += static_cast<char>('0' + v % 10);
}

std::string hh_mm(const local::DateTime& t) {
  std::string s;
  two_digits(s, t.hour);
  s += ':';
  two_digits(s, t.minute);
  return s;
}

}  // namespace

std::vector<ReportRow> report_rows(sqlite::Conn& c, std::string_view from, std::string_view to) {
  std::string lo = canon_ts(from);
  std::string hi = canon_ts(to);
  Instant lo_t = parse_instant(lo), hi_t = parse_instant(hi);

  // Equal starts keep the order of the start index: by rowid.
  static const OverlapQuery query(
      "e.start, e.end, e.description, e.billable, e.tags, p.name, p.client, p.hourly_rate, e.rowid",
      "FROM time_entries e LEFT JOIN projects p ON p.id = e.project_id", "e.", "",
      "ORDER BY 1 ASC, 9 ASC");
  sqlite::Stmt st(c, query.sql, sqlite::Stmt::kKeep);
  query.bind(st, lo, hi);

  std::vector<ReportRow> rows;
  while (st.step()) {
    Instant s = std::max(parse_instant(st.text(0)), lo_t);
    Instant e = std::min(parse_instant(st.text(1)), hi_t);
    if (e <= s) continue;

    ReportRow r;
    int64_t secs = whole_seconds_between(s, e);
    r.hours = std::max<double>(0.0, static_cast<double>(secs) / 3600.0);
    r.billable = st.int64(3) != 0;
    std::optional<double> rate = st.opt_real(7);
    r.amount = (r.billable && rate) ? r.hours * *rate : 0.0;

    local::DateTime ls = local::datetime_of(s.sec);
    local::DateTime le = local::datetime_of(e.sec);
    r.date = local::format_date(ls.date);
    r.start = hh_mm(ls);
    r.end = hh_mm(le);
    r.project = st.is_null(5) ? std::string("No project") : st.text(5);
    r.client = st.text(6);
    r.description = st.text(2);
    r.tags = st.text(4);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string csv_cell(std::string_view text) {
  std::string out = "\"";
  if (!text.empty()) {
    char c0 = text.front();
    if (c0 == '=' || c0 == '+' || c0 == '-' || c0 == '@' || c0 == '\t' || c0 == '\r') out += '\'';
  }
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string local_date_label(std::string_view text) {
  try {
    return local::format_date(local::date_of(parse_instant(text).sec));
  } catch (const Error&) {
  }
  // Ten characters, not bytes: a UTF-8 character starts at every byte that
  // is not a continuation byte.
  size_t n = 0, i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == 10) break;
  }
  return std::string(text.substr(0, i));
}

std::string render_csv(const std::vector<ReportRow>& rows) {
  std::string out = "Date,Start,End,Project,Client,Description,Tags,Billable,Hours,Amount\n";
  for (const ReportRow& r : rows) {
    out += r.date + ',' + r.start + ',' + r.end + ',';
    out += csv_cell(r.project) + ',' + csv_cell(r.client) + ',' + csv_cell(r.description) + ',' +
           csv_cell(r.tags) + ',';
    out += r.billable ? "Yes," : "No,";
    out += format_fixed(r.hours, 2) + ',' + format_fixed(r.amount, 2) + '\n';
  }
  return out;
}

namespace {

constexpr const char* kReportStyle =
    "body{font-family:system-ui,-apple-system,\"Cantarell\",\"Noto Sans\",\"DejaVu Sans\","
    "\"Helvetica Neue\",Arial,sans-serif;color:#1e293b;margin:36px}"
    "@media print{body{margin:0}}"
    "h1{font-size:22px;margin:0 0 2px}"
    ".sub{color:#64748b;font-size:13px;margin:0 0 20px}"
    "table{width:100%;border-collapse:collapse;font-size:12.5px}"
    "th,td{text-align:left;padding:7px 9px;border-bottom:1px solid #e2e8f0}"
    "th{font-size:11px;text-transform:uppercase;letter-spacing:.04em;color:#64748b}"
    ".n{text-align:right;font-variant-numeric:tabular-nums}"
    "tfoot td{font-weight:700;border-top:2px solid #cbd5e1;border-bottom:none}"
    ".empty{text-align:center;color:#94a3b8;padding:24px}"
    ".foot{color:#94a3b8;font-size:11px;margin-top:26px}";

}  // namespace

std::string render_report_html(const std::vector<ReportRow>& rows, std::string_view from_label,
                               std::string_view to_label) {
  double total_hours = 0, total_amount = 0;
  for (const ReportRow& r : rows) {
    total_hours += r.hours;
    total_amount += r.amount;
  }

  std::string h;
  h.reserve(1024 + rows.size() * 200);
  h += "<!doctype html><html><head><meta charset=\"utf-8\"><title>Brindlecove report</title><style>";
  h += kReportStyle;
  h += "</style></head><body onload=\"window.print()\">";
  h += "<h1>Brindlecove — Time Report</h1>";
  h += "<p class=\"sub\">" + html_escape(from_label) + " to " + html_escape(to_label) +
       " · generated on-device</p>";
  h += "<table><thead><tr><th>Date</th><th>Time</th><th>Project</th><th>Client</th>"
       "<th>Description</th><th class=\"n\">Hours</th><th class=\"n\">Amount</th></tr></thead><tbody>";
  for (const ReportRow& r : rows) {
    h += "<tr><td>" + r.date + "</td><td>" + r.start + "–" + r.end + "</td><td>" +
         html_escape(r.project) + "</td><td>" + html_escape(r.client) + "</td><td>" +
         html_escape(r.description) + "</td><td class=\"n\">" + format_fixed(r.hours, 2) +
         "</td><td class=\"n\">" + format_fixed(r.amount, 2) + "</td></tr>";
  }
  if (rows.empty()) h += "<tr><td colspan=\"7\" class=\"empty\">No entries in this range.</td></tr>";
  h += "</tbody><tfoot><tr><td colspan=\"5\">Total</td><td class=\"n\">" +
       format_fixed(total_hours, 2) + "</td><td class=\"n\">" + format_fixed(total_amount, 2) +
       "</td></tr></tfoot></table>";
  h += "<p class=\"foot\">Brindlecove · your data never leaves this device.</p></body></html>";
  return h;
}

void export_csv(Db& db, const std::string& path, std::string_view from, std::string_view to) {
  db.with([&](sqlite::Conn& c) {
    std::string text = render_csv(report_rows(c, from, to));
    // A new file gets the usual permissions: a report is no secret.
    write_file_atomic(path, text, 0666);
  });
}

std::string export_pdf_report(AppState& app, std::string_view from, std::string_view to) {
  std::vector<ReportRow> rows =
      app.db->with([&](sqlite::Conn& c) { return report_rows(c, from, to); });
  std::string html = render_report_html(rows, local_date_label(from), local_date_label(to));
  return write_cache_document(app, kReportFileName, html);
}

}  // namespace bc::commands
