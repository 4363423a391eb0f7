#include "commands/time_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>


#include "stats_fixture.h"
#include "support/file_text.h"
#include "util/decimal.h"
#include "util/error.h"

namespace bc::commands {
namespace {

using test::ReportsApp;
using test::ZoneGuard;

using test::slurp;

struct Report : ::testing::Test {
  ReportsApp t;
  ZoneGuard zone{"America/New_York"};

  std::vector<ReportRow> rows(const std::string& from, const std::string& to) {
    return t.db().with([&](sqlite::Conn& c) { return report_rows(c, from, to); });
  }
  std::string error_of(const std::string& from, const std::string& to) {
    try {
      rows(from, to);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
};

// Printed decimals: nearest to the exact binary value, exact ties to even,
// "." whatever the locale.
TEST(FixedDecimals, RoundsTheExactValue) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {0.125, 2, "0.12"}, {0.375, 2, "0.38"}, {2.675, 2, "2.67"}, {1234.5, 2, "1234.50"},
      {20, 1, "20.0"},    {7.25, 1, "7.2"},   {7.5, 1, "7.5"},    {-37.5, 2, "-37.50"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_fixed(c.v, c.decimals), c.text) << c.v;
}

TEST_F(Report, RowsAreClampedLocalAndPriced) {
  t.project("p1", "Design", std::string("ACME"), 50);
  t.project("p2", "Unrated", std::string("ACME"));
  t.entry({std::string("p1"), "2024-06-03T13:00:00.000Z", "2024-06-03T14:30:00.000Z", "billable"});
  t.entry({std::string("p1"), "2024-06-03T15:00:00.000Z", "2024-06-03T16:30:00.000Z", "not", false});
  t.entry({std::string("p2"), "2024-06-03T17:00:00.000Z", "2024-06-03T18:30:00.000Z", "no rate"});
  // Began before from: the row starts at from, in local time.
  t.entry({std::nullopt, "2024-06-03T02:00:00.000Z", "2024-06-03T04:00:00.000Z", "early"});
  // 23:00 to 01:00 local: one row, dated on the first day.
  t.entry({std::nullopt, "2024-06-04T03:00:00.000Z", "2024-06-04T05:00:00.000Z", "late"});
  t.entry({std::nullopt, "2024-06-05T12:00:00.000Z", "2024-06-05T12:07:30.000Z", "450 s"});
  t.entry({std::nullopt, "2024-06-05T13:00:00.000Z", std::nullopt, "running"});
  t.entry({std::nullopt, "2024-06-01T00:00:00.000Z", "2024-06-03T03:00:00.000Z", "ends at from"});

  std::vector<ReportRow> r = rows("2024-06-03T03:00:00.000Z", "2024-06-06T00:00:00Z");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].description, "early");
  EXPECT_EQ(r[0].date, "2024-06-02");
  EXPECT_EQ(r[0].start, "23:00");
  EXPECT_EQ(r[0].end, "00:00");
  EXPECT_DOUBLE_EQ(r[0].hours, 1.0);
  EXPECT_EQ(r[0].project, "No project");
  EXPECT_EQ(r[1].date, "2024-06-03");
  EXPECT_EQ(r[1].start, "09:00");
  EXPECT_EQ(r[1].end, "10:30");
  EXPECT_EQ(r[1].project, "Design");
  EXPECT_EQ(r[1].client, "ACME");
  EXPECT_DOUBLE_EQ(r[1].hours, 1.5);
  EXPECT_DOUBLE_EQ(r[1].amount, 75.0);
  EXPECT_FALSE(r[2].billable);
  EXPECT_DOUBLE_EQ(r[2].amount, 0.0);
  EXPECT_TRUE(r[3].billable);
  EXPECT_DOUBLE_EQ(r[3].amount, 0.0);
  EXPECT_EQ(r[4].date, "2024-06-03");
  EXPECT_EQ(r[4].start, "23:00");
  EXPECT_EQ(r[4].end, "01:00");
  EXPECT_EQ(format_fixed(r[5].hours, 2), "0.12");
}

TEST_F(Report, EachTimeHasItsOwnOffset) {
  // 01:30 EST to 03:30 EDT: one hour across the spring change.
  t.entry("2024-03-10T06:30:00.000Z", std::string("2024-03-10T07:30:00.000Z"));
  // Clamped to less than a second: still a row, 0.00 hours.
  t.entry("2024-03-10T09:59:59.900Z", std::string("2024-03-10T10:00:00.500Z"));
  std::vector<ReportRow> r = rows("2024-03-10T00:00:00Z", "2024-03-10T10:00:00.400Z");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].start, "01:30");
  EXPECT_EQ(r[0].end, "03:30");
  EXPECT_DOUBLE_EQ(r[0].hours, 1.0);
  EXPECT_EQ(r[1].hours, 0.0);
}

TEST_F(Report, BoundsAndStoredTimesFailClearly) {
  EXPECT_EQ(error_of("June", "2024-06-06T00:00:00Z").rfind("invalid timestamp 'June': ", 0), 0u);
  EXPECT_EQ(error_of("2024-06-01T00:00:00Z", "later").rfind("invalid timestamp 'later': ", 0), 0u);
  EXPECT_TRUE(rows("2024-06-06T00:00:00Z", "2024-06-01T00:00:00Z").empty());
  t.entry("2024-06-03Tbroken", "2024-06-03T14:30:00.000Z");
  std::string e = error_of("2024-06-01T00:00:00Z", "2024-06-06T00:00:00Z");
  EXPECT_FALSE(e.empty());
  EXPECT_EQ(e.find("invalid timestamp"), std::string::npos) << e;
}

TEST(CsvCell, QuotesAndGuardsFormulas) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "\"\""},          {"plain", "\"plain\""},     {"=1+1", "\"'=1+1\""},
      {"+x", "\"'+x\""},     {"-x", "\"'-x\""},          {"@x", "\"'@x\""},
      {"\tx", "\"'\tx\""},   {"\rx", "\"'\rx\""},        {"a\"b", "\"a\"\"b\""},
      {"\"=x", "\"\"\"=x\""}, {"a,b\nc", "\"a,b\nc\""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(csv_cell(in), out) << in;
}

TEST_F(Report, CsvFileHasHeaderAndOneLinePerRow) {
  t.project("p1", "Design, \"UX\"", std::string(""), 50);
  t.entry({std::string("p1"), "2024-06-03T13:00:00.000Z", "2024-06-03T14:30:00.000Z", "=SUM(A1)",
           true, "a,b"});
  t.entry({std::nullopt, "2024-06-03T15:00:00.000Z", "2024-06-03T15:07:30.000Z", "", false});
  auto path = t.dir.path() / "out.csv";
  Answer a = t.call("export_csv", R"({"path":")" + path.string() +
                                      R"(","from":"2024-06-01T00:00:00.000Z","to":"2024-06-30T00:00:00.000Z"})");
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, "null");
  EXPECT_EQ(slurp(path),
            "Date,Start,End,Project,Client,Description,Tags,Billable,Hours,Amount\n"
            "2024-06-03,09:00,10:30,\"Design, \"\"UX\"\"\",\"\",\"'=SUM(A1)\",\"a,b\",Yes,1.50,75.00\n"
            "2024-06-03,11:00,11:07,\"No project\",\"\",\"\",\"\",No,0.12,0.00\n");

  // An empty report replaces the file with the header alone.
  a = t.call("export_csv", R"({"path":")" + path.string() +
                               R"(","from":"2025-06-01T00:00:00.000Z","to":"2025-06-30T00:00:00.000Z"})");
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(slurp(path), "Date,Start,End,Project,Client,Description,Tags,Billable,Hours,Amount\n");

  // A folder that does not exist: the path and the OS text, and nothing else written.
  const auto missing = t.dir.path() / "missing" / "x.csv";
  a = t.call("export_csv", R"({"path":")" + missing.string() +
                               R"(","from":"2024-06-01T00:00:00.000Z","to":"2024-06-30T00:00:00.000Z"})");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, missing.string() + ": No such file or directory (os error 2)");
}

// The named path leads to the file written: a link stays a link, and a
// device or folder behind it is refused untouched.
TEST_F(Report, CsvExportWritesThroughALinkToItsTarget) {
  const auto real = t.dir.path() / "real.csv";
  const auto link = t.dir.path() / "link.csv";
  std::ofstream(real) << "old";
  std::filesystem::create_symlink(real, link);
  const std::string range = R"(","from":"2024-06-01T00:00:00.000Z","to":"2024-06-30T00:00:00.000Z"})";
  Answer a = t.call("export_csv", R"({"path":")" + link.string() + range);
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(slurp(real), "Date,Start,End,Project,Client,Description,Tags,Billable,Hours,Amount\n");

  const auto to_null = t.dir.path() / "null.csv";
  std::filesystem::create_symlink("/dev/null", to_null);
  a = t.call("export_csv", R"({"path":")" + to_null.string() + range);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "not a regular file: " + to_null.string());
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(Report, LocalDateLabels) {
  EXPECT_EQ(local_date_label("2024-06-03T02:00:00.000Z"), "2024-06-02");  // west of UTC
  EXPECT_EQ(local_date_label("2024-06-03T12:00:00+09:00"), "2024-06-02");
  EXPECT_EQ(local_date_label("not a date at all"), "not a date");
  EXPECT_EQ(local_date_label("äöüßéèêëïî and more"), "äöüßéèêëïî");
  EXPECT_EQ(local_date_label("short"), "short");
}

TEST_F(Report, PrintableReportDocument) {
  t.project("p1", "R&D <core>", std::string("\"Big\" & Co"), 50);
  t.entry({std::string("p1"), "2024-06-03T13:00:00.000Z", "2024-06-03T14:30:00.000Z", "a<b>c"});
  t.entry({std::nullopt, "2024-06-03T15:00:00.000Z", "2024-06-03T15:07:30.000Z", "x"});
  Answer a = t.call("export_pdf_report",
                    R"({"from":"2024-06-01T04:00:00.000Z","to":"<b>2024-06-30T00:00:00"})");
  // A "to" that is no timestamp fails like any bound.
  EXPECT_FALSE(a.ok);
  a = t.call("export_pdf_report", R"({"from":"2024-06-01T04:00:00.000Z","to":"2024-06-30T00:00:00Z"})");
  ASSERT_TRUE(a.ok) << a.body;
  auto path = t.app.paths.cache_dir / "brindlecove-report.html";
  EXPECT_EQ(a.body, Json(path.string()).dump());
  std::string h = slurp(path);
  EXPECT_EQ(h.rfind("<!doctype html>", 0), 0u);
  for (const char* piece : {
           "<meta charset=\"utf-8\">", "<title>Brindlecove report</title>",
           "<body onload=\"window.print()\">", "<h1>Brindlecove — Time Report</h1>",
           "<p class=\"sub\">2024-06-01 to 2024-06-29 · generated on-device</p>",
           "<th class=\"n\">Hours</th><th class=\"n\">Amount</th>",
           "<tr><td>2024-06-03</td><td>09:00–10:30</td><td>R&amp;D &lt;core&gt;</td>"
           "<td>\"Big\" &amp; Co</td><td>a&lt;b&gt;c</td><td class=\"n\">1.50</td>"
           "<td class=\"n\">75.00</td></tr>",
           "<td class=\"n\">0.12</td><td class=\"n\">0.00</td>",
           "<tfoot><tr><td colspan=\"5\">Total</td><td class=\"n\">1.62</td>"
           "<td class=\"n\">75.00</td></tr></tfoot>",
           "<p class=\"foot\">Brindlecove · your data never leaves this device.</p>",
       })
    EXPECT_NE(h.find(piece), std::string::npos) << piece;

  a = t.call("export_pdf_report", R"({"from":"2030-01-01T00:00:00Z","to":"2030-01-02T00:00:00Z"})");
  ASSERT_TRUE(a.ok) << a.body;
  h = slurp(path);
  EXPECT_NE(h.find("<td colspan=\"7\" class=\"empty\">No entries in this range.</td>"),
            std::string::npos);
  EXPECT_NE(h.find("<td colspan=\"5\">Total</td><td class=\"n\">0.00</td><td class=\"n\">0.00</td>"),
            std::string::npos);
  EXPECT_EQ(h.find("R&amp;D"), std::string::npos);  // the second report replaced the first
}

TEST_F(Report, ReportLabelsAreEscaped) {
  std::string h = render_report_html({}, local_date_label("<i>&amp; xyz"), "2024");
  EXPECT_NE(h.find("<p class=\"sub\">&lt;i&gt;&amp;amp; x to 2024 · generated"), std::string::npos) << h;
}

TEST_F(Report, NoCacheDirectoryFailsWithoutWriting) {
  t.app.paths.cache_dir.clear();
  Answer a = t.call("export_pdf_report", R"({"from":"2024-06-01T00:00:00Z","to":"2024-06-30T00:00:00Z"})");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "could not resolve the application cache directory");
}

}  // namespace
}  // namespace bc::commands
