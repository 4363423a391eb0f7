// Byte-exact pins of everything the core writes out: the answers of the
// commands, a backup's plaintext, a sync file, a team file, the two printable
// documents and the CSV export. The files under tests/golden/data are the
// expected bytes; BC_UPDATE_GOLDEN=1 rewrites them from the code as it is.
//
// The fixture is fixed rows, a fixed clock, sequential ids and the UTC zone,
// so the bytes do not depend on the hour or the machine's zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backup/backup_data.h"
#include "backup/gather.h"
#include "support/file_text.h"
#include "support/test_app.h"
#include "support/zone_guard.h"
#include "sync/sync_payload.h"

namespace bc {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(BC_GOLDEN_DIR) / "data";

void expect_golden(const std::string& name, const std::string& actual) {
  const fs::path file = kData / name;
  if (std::getenv("BC_UPDATE_GOLDEN")) {
    std::ofstream(file, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(test::slurp(file), actual) << name;
}

// Texts that writers treat differently: quotes, backslashes, control bytes,
// non-ASCII, bytes that are not UTF-8, markup; numbers with a whole value,
// a long fraction and a tiny magnitude.
constexpr const char* kRows = R"sql(
INSERT INTO projects (id, name, client, color, hourly_rate, budget_hours, budget_period, archived,
                      created_at, updated_at) VALUES
 ('p-1', 'Build', 'ACME', '#112233', 75, 12.5, 'week', 0,
  '2024-01-02T03:04:05.000Z', '2024-02-01T00:00:00.000Z'),
 ('p-2', 'Q"uo\te' || char(9) || 'tab' || char(1) || char(31) || ' ünï ☃', 'ACME', '#445566',
  0.30000000000000004, 5e-324, NULL, 0, '2024-01-03T00:00:00.000Z', '2024-01-03T00:00:00.000Z'),
 ('p-3', 'Old <b>&amp;</b>', NULL, '#778899', NULL, NULL, NULL, 1,
  '2024-01-04T00:00:00.000Z', '2024-01-05T00:00:00.000Z');
INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, created_at,
                          updated_at) VALUES
 ('e-1', 'p-1', 'Design' || char(10) || 'review "x"', '2024-04-30T08:00:00.000Z',
  '2024-04-30T09:30:00.000Z', 1, 'client,urgent', '2024-04-30T09:30:00.000Z',
  '2024-04-30T09:31:00.000Z'),
 ('e-2', 'p-2', 'Unicode ünï ☃ & <i>x</i>', '2024-04-30T10:00:00.000Z',
  '2024-04-30T10:45:30.000Z', 0, '', '2024-04-30T10:45:30.000Z', '2024-04-30T10:46:00.000Z'),
 ('e-3', NULL, 'bad ' || CAST(X'C328FF' AS TEXT) || ' bytes', '2024-04-29T22:00:00.000Z',
  '2024-04-30T01:00:00.000Z', 1, 'night', '2024-04-30T01:00:00.000Z', '2024-04-30T01:00:00.000Z'),
 ('e-4', 'p-1', '=SUM(A1)', '2024-04-30T12:00:00.000Z', '2024-04-30T12:20:00.000Z', 1, '',
  '2024-04-30T12:20:00.000Z', '2024-04-30T12:20:00.000Z'),
 ('e-5', 'p-1', 'running', '2024-05-01T08:00:00.000Z', NULL, 1, '', '2024-05-01T08:00:00.000Z',
  '2024-05-01T08:00:00.000Z');
INSERT INTO activity_segments (id, app, detail, start, end, created_at) VALUES
 ('s-1', 'Code', NULL, '2024-04-30T08:00:00.000Z', '2024-04-30T08:05:00.000Z',
  '2024-04-30T08:05:00.000Z'),
 ('s-2', 'Firefox', 'github.com', '2024-04-30T08:05:00.000Z', '2024-04-30T08:06:10.500Z',
  '2024-04-30T08:06:10.500Z');
INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at, updated_at) VALUES
 ('r-1', 'app', 'Code', 'p-1', '2024-01-06T00:00:00.000Z', '2024-01-06T00:00:00.000Z'),
 ('r-2', 'domain', 'github.com', 'p-2', '2024-01-07T00:00:00.000Z', '2024-01-08T00:00:00.000Z');
INSERT INTO tombstones (entity, id, deleted_at) VALUES
 ('time_entries', 'e-gone', '2024-03-01T00:00:00.000Z'),
 ('projects', 'p-gone', '2024-03-02T00:00:00.000Z');
INSERT OR REPLACE INTO meta (key, value) VALUES ('device_id', 'dev-1'), ('custom', 'v"1');
)sql";

struct Golden : ::testing::Test {
  test::ZoneGuard zone{"UTC"};
  test::TestApp t;

  void SetUp() override { t.exec(kRows); }

  std::string path(const std::string& name) { return (t.dir.path() / name).string(); }

  // The answer as the interface receives it, with the temporary directory
  // replaced so the bytes are the same on every run.
  std::string call(const std::string& name, const std::string& args = "{}") {
    Answer a = t.call(name, args);
    std::string out = "== " + name + " " + args + (a.ok ? " ok" : " error") + "\n" + a.body + "\n";
    const std::string dir = t.dir.path().string();
    for (size_t at; (at = out.find(dir)) != std::string::npos;) out.replace(at, dir.size(), "<dir>");
    return out;
  }

  std::string backup_text() {
    return t.db().with([](sqlite::Conn& c) {
      backup::BackupWriter w;
      backup::gather(c, w);
      return std::string(w.finish());
    });
  }
};

constexpr const char* kRange = R"({"from":"2024-04-29T00:00:00.000Z","to":"2024-05-02T00:00:00.000Z"})";

TEST_F(Golden, RecordAnswers) {
  std::string out;
  out += call("list_projects", R"({"includeArchived":true})");
  out += call("list_projects", R"({"includeArchived":false})");
  out += call("list_entries", kRange);
  out += call("get_running_entry");
  out += call("list_rules");
  out += call("list_activity", kRange);
  out += call("create_project",
              R"({"input":{"name":" New ","client":"C","color":"#abcdef","hourly_rate":40,)"
              R"("budget_hours":2.25,"budget_period":"month","archived":null}})");
  out += call("create_project", R"({"input":["Arr",null,"#000000",null,null,null,true]})");
  out += call("update_project",
              R"({"id":"p-3","input":{"name":"Renamed","color":"#010203","archived":false}})");
  out += call("create_entry",
              R"({"projectId":"p-1","description":" made ","start":"2024-04-30T14:00:00+02:00",)"
              R"("end":"2024-04-30T13:00:00Z","billable":false,"tags":"a,b"})");
  out += call("update_entry",
              R"({"id":"e-2","projectId":null,"description":"edited","start":"2024-04-30T10:00:00Z",)"
              R"("end":"2024-04-30T11:00:00Z","billable":null,"tags":null})");
  out += call("create_entries",
              R"({"entries":[{"description":"one","start":"2024-04-28T08:00:00Z","end":"2024-04-28T09:00:00Z"},)"
              R"([null,"two","2024-04-28T10:00:00Z","2024-04-28T10:30:00Z",true,"t"]]})");
  out += call("stop_timer", R"({"id":"e-5"})");
  out += call("start_timer", R"({"projectId":"p-2","description":"timer"})");
  out += call("create_rule", R"({"matchType":"app","pattern":"Term","projectId":"p-1"})");
  out += call("delete_entry", R"({"id":"e-4"})");
  out += call("delete_rule", R"({"id":"r-2"})");
  out += call("list_entries", kRange);
  // Refusals: the record readers' messages and the commands' own texts.
  out += call("create_project", R"({"input":{"name":5,"color":7}})");
  out += call("create_project", R"({"input":["a",null,"c",null,null,null]})");
  out += call("create_entries", R"({"entries":[{"description":"","start":"s","end":null}]})");
  out += call("create_entries", R"({"entries":[[null,"d","s","e",true,"t",1]]})");
  out += call("create_entry", R"({"description":"d","start":"yesterday"})");
  out += call("update_entry", R"({"id":"nope","description":"d","start":"2024-04-30T10:00:00Z"})");
  out += call("update_entry", R"({"id":"e-1","description":"d","start":"2024-04-30T10:00:00Z","end":"2024-04-30T09:00:00Z"})");
  out += call("create_entry", R"({"description":7,"start":"2024-04-30T10:00:00Z"})");
  expect_golden("answers.txt", out);
}

TEST_F(Golden, StatisticsAndInvoiceAnswers) {
  std::string out;
  out += call("daily_totals", kRange);
  out += call("project_totals");
  out += call("all_time_stats");
  out += call("preview_invoice",
              R"({"client":"ACME","from":"2024-04-29T00:00:00.000Z","to":"2024-05-02T00:00:00.000Z"})");
  out += call("set_client_billing", R"({"client":"ACME","details":"1 Road\nTown"})");
  out += call("get_client_billing", R"({"client":"ACME"})");
  const std::string input =
      R"({"input":{"client":"ACME","from":"2024-04-29T00:00:00.000Z","to":"2024-05-02T00:00:00.000Z",)"
      R"("business_name":"Me & Co","business_details":"Street 1\n<b>City</b>","client_details":"1 Road\nTown",)"
      R"("logo":"","invoice_number":"INV-7","issue_date":"2024-05-01","due_date":"2024-05-31",)"
      R"("payment_link":"https://pay.example/x?a=1&b=2","expenses":[{"description":"Train \"2nd\"","amount":12.5},)"
      R"(["Hotel",80]],"tax_rate":19,"notes":"Thanks!\nSee you","currency":"EUR"}})";
  const std::string exported = call("export_invoice", input);
  out += exported;
  out += call("list_invoices");
  out += call("set_invoice_status", R"({"id":"00000000-0000-4000-8000-000000000001","status":"sent"})");
  out += call("list_invoices");
  out += call("export_invoice", input);
  expect_golden("stats_invoices.txt", out);
  expect_golden("invoice.html", test::slurp(t.app.paths.cache_dir / "brindlecove-invoice.html"));
  expect_golden("invoice_row.txt",
                t.query_text("SELECT lines_json || char(10) || expenses_json || char(10) || "
                             "subtotal || ' ' || tax_amount || ' ' || total FROM invoices")
                    .value_or("(none)"));
}

TEST_F(Golden, ReportDocumentAndCsv) {
  std::string out = call("export_pdf_report", kRange);
  out += call("export_csv", R"({"path":")" + path("report.csv") +
                                R"(","from":"2024-04-29T00:00:00.000Z","to":"2024-05-02T00:00:00.000Z"})");
  expect_golden("report_answers.txt", out);
  expect_golden("report.html", test::slurp(t.app.paths.cache_dir / "brindlecove-report.html"));
  expect_golden("report.csv", test::slurp(path("report.csv")));
}

TEST_F(Golden, BackupPlaintext) {
  const std::string text = backup_text();
  expect_golden("backup.json", text);
  // Read back and written again, the same bytes.
  backup::BackupData d = backup::read_backup(text);
  backup::BackupWriter w;
  for (const auto& r : d.projects) w.project(r);
  for (const auto& r : d.entries) w.entry(r);
  for (const auto& r : d.activity) w.activity(r);
  for (const auto& r : d.rules) w.rule(r);
  for (const auto& r : d.meta) w.meta(r);
  EXPECT_EQ(std::string(w.finish()), text);
}

TEST_F(Golden, SyncFile) {
  const std::string text = t.db().with(
      [](sqlite::Conn& c) { return sync::write_payload(sync::collect_payload(c)); });
  expect_golden("sync.json", text);
  EXPECT_EQ(sync::write_payload(sync::read_payload(text)), text);
}

TEST_F(Golden, TeamFile) {
  std::string out = call("export_team_timesheet",
                         R"({"path":")" + path("t.bcteam") +
                             R"(","member":"Ann \"A\" Lee","from":"2024-04-29T00:00:00.000Z","to":"2024-05-02T00:00:00.000Z"})");
  expect_golden("team.bcteam", test::slurp(path("t.bcteam")));
  out += call("import_team_timesheet", R"({"path":")" + path("t.bcteam") + R"("})");
  out += call("list_team_members");
  out += call("list_team_summary");
  expect_golden("team_answers.txt", out);
}

}  // namespace
}  // namespace bc
