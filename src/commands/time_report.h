// The time report: finished entries of a range as rows, written as a CSV
// file the user chose or as a printable HTML document in the cache dir.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "db/sqlite.h"

namespace bc::commands {

// One entry clamped to the range, in local time. Never stored or sent.
struct ReportRow {
  std::string date;   // YYYY-MM-DD of the row's start
  std::string start;  // HH:MM
  std::string end;    // HH:MM
  std::string project;  // "No project" when the entry has none (or it is gone)
  std::string client;
  std::string description;
  std::string tags;
  bool billable = false;
  double hours = 0;   // whole seconds / 3600
  double amount = 0;  // hours x rate when billable and rated, else 0
};

// Rows of every finished entry overlapping [from, to], by start. Bounds go
// through canon_ts (its message on failure); a stored time that does not
// parse fails with the parser's reason alone.
std::vector<ReportRow> report_rows(sqlite::Conn& c, std::string_view from, std::string_view to);

// One quoted CSV field; a leading = + - @ TAB or CR gets an apostrophe in
// front so spreadsheets do not run it as a formula.
std::string csv_cell(std::string_view text);

// The local date of an RFC 3339 text, else its first ten characters.
std::string local_date_label(std::string_view text);

// The whole CSV file: header line, one line per row, each ending in "\n".
std::string render_csv(const std::vector<ReportRow>& rows);

// The printable report; the labels are escaped here.
std::string render_report_html(const std::vector<ReportRow>& rows, std::string_view from_label,
                               std::string_view to_label);

// Commands. Both lock Db themselves.
void export_csv(Db& db, const std::string& path, std::string_view from, std::string_view to);
std::string export_pdf_report(AppState& app, std::string_view from, std::string_view to);

}  // namespace bc::commands
