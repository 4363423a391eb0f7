#include "import/csv_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_app.h"
#include "support/zone_guard.h"

namespace bc::import {
namespace {

using test::TestApp;
using test::ZoneGuard;

const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

TEST(CsvColumns, FindIsTrimmedCaseInsensitiveLeftmost) {
  std::vector<std::string> h = {"Date", "Client", "Project", "Project Code", "Task", "Notes", "Hours"};
  EXPECT_EQ(find_column(h, {"notes", "task"}), 4u);
  EXPECT_EQ(find_column(h, {"duration", "hours"}), 6u);
  EXPECT_EQ(find_column({"x", "  Start Date "}, {"start date"}), 1u);
  EXPECT_EQ(find_column({"\xC3\x9C" "ber"}, {"\xC3\xBC" "ber"}), 0u);
  EXPECT_EQ(find_column(h, {"tags"}), std::nullopt);
}

TEST(CsvDuration, Forms) {
  struct Case {
    const char* in;
    std::optional<int64_t> want;
  } cases[] = {
      {"1:30", 5400},       {"1:30:15", 5415},       {"0:90", 5400},
      {" 1 : 30 ", 5400},   {"+1:30", 5400},         {"-1:00", -3600},
      {"1.5", 5400},        {"+1.5", 5400},          {"0.0001", 0},
      {"1e0", 3600},        {"-1", -3600},           {"", std::nullopt},
      {"1,5", std::nullopt}, {"1:30:15:00", std::nullopt}, {"1:", std::nullopt},
      {"abc", std::nullopt}, {"inf", std::nullopt},  {"nan", std::nullopt},
      {"1e300", std::nullopt}, {"9223372036854775807:00", std::nullopt},
      {"1:x", std::nullopt}, {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_duration(c.in), c.want) << c.in;
}

TEST(CsvBillable, OnlyTheThreeNoWords) {
  for (const char* no : {"No", "FALSE", "0", "no", " no "}) EXPECT_FALSE(parse_billable(no)) << no;
  for (const char* yes : {"Yes", "N", "off", "2", "", "true"}) EXPECT_TRUE(parse_billable(yes)) << yes;
}

std::string plan_one(const std::string& csv) {
  CsvPlan p = plan_csv(csv);
  if (p.rows.empty()) return "skip";
  return p.rows[0].start + " " + p.rows[0].end;
}

TEST(CsvPlan, StartAndEndByColumnRoles) {
  ZoneGuard z("Europe/Berlin");
  struct Case {
    const char* name;
    std::string csv;
    const char* want;
  } cases[] = {
      {"four cells", "Start Date,Start Time,End Date,End Time\n2024-01-15,10:00,2024-01-15,11:30\n",
       "2024-01-15T09:00:00.000Z 2024-01-15T10:30:00.000Z"},
      {"empty start time is 09:00",
       "Start Date,Start Time,End Date,End Time\n2024-01-15,,2024-01-15,11:30\n",
       "2024-01-15T08:00:00.000Z 2024-01-15T10:30:00.000Z"},
      {"date and hours", "Date,Hours\n2024-01-15,1.5\n",
       "2024-01-15T08:00:00.000Z 2024-01-15T09:30:00.000Z"},
      {"date ignores start time", "Date,Start Time,Hours\n2024-01-15,14:00,1\n",
       "2024-01-15T08:00:00.000Z 2024-01-15T09:00:00.000Z"},
      {"start and end cells", "Start,End\n2024-01-15T10:00:00Z,2024-01-15 12:00\n",
       "2024-01-15T10:00:00.000Z 2024-01-15T11:00:00.000Z"},
      {"start beats date", "Date,Start,Duration\n2024-01-01,2024-01-15 10:00,0:30\n",
       "2024-01-15T09:00:00.000Z 2024-01-15T09:30:00.000Z"},
      {"start date beats start", "Start,Start Date,Duration\n2024-01-01 08:00,2024-01-15,0:30\n",
       "2024-01-15T08:00:00.000Z 2024-01-15T08:30:00.000Z"},
      {"times only in start and end", "Date,Start,End\n2024-01-15,10:00,11:00\n", "skip"},
      {"unreadable end date beats duration",
       "Start Date,End Date,Duration\n2024-01-15,soon,1:00\n", "skip"},
      {"unreadable end beats duration", "Start,End,Duration\n2024-01-15 10:00,x,1:00\n", "skip"},
      {"end column present but empty", "Start,End,Duration\n2024-01-15 10:00,,1:00\n", "skip"},
      {"no start column", "End,Duration\n2024-01-15 10:00,1\n", "skip"},
      {"nothing for the end", "Date,Notes\n2024-01-15,x\n", "skip"},
      {"zero length accepted", "Date,Hours\n2024-01-15,0\n",
       "2024-01-15T08:00:00.000Z 2024-01-15T08:00:00.000Z"},
      {"negative hours skipped", "Date,Hours\n2024-01-15,-1\n", "skip"},
      {"one second before start skipped", "Start,End\n2024-01-15 10:00:00,2024-01-15 09:59:59\n",
       "skip"},
      {"end in the spring gap", "Start,Duration\n2024-03-31 01:30,1:00\n", "skip"},
      {"duration past the last date", "Date,Hours\n9999-12-31,48\n", "skip"},
      {"huge hours", "Date,Hours\n2024-01-15,1e300\n", "skip"},
      {"exact instants in the autumn fold",
       "Start,End\n2024-10-27T00:30:00Z,2024-10-27T01:10:00Z\n",
       "2024-10-27T00:30:00.000Z 2024-10-27T01:10:00.000Z"},
      {"short row reads missing cells as empty", "Date,Client,Hours\n2024-01-15\n", "skip"},
  };
  for (const auto& c : cases) EXPECT_EQ(plan_one(c.csv), c.want) << c.name;
}

TEST(CsvPlan, CellsOfARow) {
  CsvPlan p = plan_csv(
      "Date,Hours,Project,Client,Task,Description,Tags,Billable\n"
      "2024-01-15,1,  Larkspur  ,  Acme  ,Design,  Hero copy  ,\"#a, A,b\",no\n");
  ASSERT_EQ(p.rows.size(), 1u);
  const CsvRow& r = p.rows[0];
  EXPECT_EQ(r.project, "Larkspur");
  EXPECT_EQ(r.client, "  Acme  ");
  EXPECT_EQ(r.description, "Hero copy");  // the exact Description header beats Task
  EXPECT_EQ(r.tags, "a,b");
  EXPECT_FALSE(r.billable);
}

TEST(CsvPlan, HeaderMustBeUtf8RecordsAreDroppedUncounted) {
  EXPECT_THROW(plan_csv("Da\xFFte,Hours\n2024-01-15,1\n"), Error);
  CsvPlan p = plan_csv("Date,Hours,Notes\n2024-01-15,1,caf\xE9\n2024-01-15,x,ok\n2024-01-15,1,ok\n");
  EXPECT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.skipped, 1u);
  EXPECT_EQ(plan_csv("").rows.size(), 0u);
  EXPECT_EQ(plan_csv("Date,Hours\n").skipped, 0u);
}

// Imports through the command table, as the interface calls it.
struct CsvImport : ::testing::Test {
  ZoneGuard zone{"Europe/Berlin"};
  TestApp t;

  std::string write(const std::string& name, const std::string& text) {
    auto p = t.dir.path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  Answer import(const std::string& path) {
    return t.call("import_csv", Json{{"path", path}}.dump());
  }
  int64_t count(const std::string& table) { return t.query_int("SELECT count(*) FROM " + table); }
};

TEST_F(CsvImport, TogglExport) {
  Answer a = import((kFixtures / "toggl_detailed.csv").string());
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"entries":3,"projects_created":2,"skipped":2,"source":"CSV"})");
  EXPECT_EQ(t.query_text("SELECT group_concat(name || '/' || ifnull(client, '-') || '/' || color, "
                         "'|') FROM (SELECT * FROM projects ORDER BY name)"),
            "Website/Acme/#6366f1|\xC3\x9C" "ber Projekt/-/#6366f1");
  EXPECT_EQ(t.query_text("SELECT group_concat(start || ' ' || \"end\" || ' ' || billable || ' ' || "
                         "tags || ' ' || description, '|') FROM (SELECT * FROM time_entries "
                         "ORDER BY start)"),
            "2024-03-04T08:15:00.000Z 2024-03-04T09:45:00.000Z 1 design,review Homepage hero\r\n"
            "second pass|"
            "2024-03-04T12:00:00.000Z 2024-03-04T12:30:00.000Z 0  Logo tweaks|"
            "2024-03-05T07:00:00.000Z 2024-03-05T08:00:00.000Z 1 deep Research");
  EXPECT_EQ(t.query_int("SELECT count(DISTINCT project_id) FROM time_entries"), 2);
  EXPECT_EQ(t.query_text("SELECT min(created_at) FROM time_entries"), "2024-05-01T09:00:00.000Z");
}

TEST_F(CsvImport, ClockifyExport) {
  Answer a = import((kFixtures / "clockify_detailed.csv").string());
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"entries":4,"projects_created":1,"skipped":0,"source":"CSV"})");
  EXPECT_EQ(t.query_text("SELECT group_concat(start || ' ' || \"end\" || ' ' || billable || ' ' || "
                         "ifnull(project_id, '-') || ' ' || tags || ' ' || description, '|') FROM "
                         "(SELECT * FROM time_entries ORDER BY start)"),
            "2024-03-04T12:15:00.000Z 2024-03-04T13:45:00.000Z 1 " + test::SequentialIds::nth(1) +
                " planning,meeting Sprint planning\nwith the team|"
                "2024-03-05T08:00:00.000Z 2024-03-05T08:45:00.000Z 0 " +
                test::SequentialIds::nth(1) + "  Bug triage|"
                "2024-03-05T11:00:00.000Z 2024-03-05T11:30:00.000Z 0 -  Lunch walk|"
                "2024-03-13T09:00:00.000Z 2024-03-13T10:00:00.000Z 1 " +
                test::SequentialIds::nth(1) + " docs Release notes");
  EXPECT_EQ(t.query_text("SELECT name || '/' || client FROM projects"), "Mobile App/Globex");
}

TEST_F(CsvImport, HarvestExport) {
  Answer a = import((kFixtures / "harvest_detailed.csv").string());
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"entries":2,"projects_created":1,"skipped":1,"source":"CSV"})");
  EXPECT_EQ(t.query_text("SELECT group_concat(start || ' ' || \"end\" || ' ' || billable || ' ' || "
                         "description, '|') FROM (SELECT * FROM time_entries ORDER BY start)"),
            "2024-03-04T08:00:00.000Z 2024-03-04T10:30:00.000Z 1 Design|"
            "2024-03-05T08:00:00.000Z 2024-03-05T08:45:00.000Z 0 Meetings");
  EXPECT_EQ(t.query_text("SELECT name || '/' || client FROM projects"), "TPS Reports/Initech");
}

TEST_F(CsvImport, ProjectsMatchedWithoutCaseOnceEach) {
  t.exec("INSERT INTO projects (id, name, color, created_at) VALUES "
         "('p1', 'Client Work', '#000000', '2024-01-01T00:00:00.000Z'), "
         "('p2', '\xC3\x9C" "ber', '#000000', '2024-01-01T00:00:00.000Z')");
  Answer a = import(write("p.csv",
                          "Date,Hours,Project,Client\n"
                          "2024-01-15,1,Larkspur, Bloom \n"
                          "2024-01-15,1,larkspur ,Other\n"
                          "2024-01-15,1,LARKSPUR,\n"
                          "2024-01-15,1,client work,New Client\n"
                          "2024-01-15,1,\xC3\x9C" "BER,\n"
                          "2024-01-15,1,\xC3\xBC" "ber,\n"
                          "2024-01-15,1,   ,Nobody\n"
                          "2024-01-15,x,Skipped Co,\n"));
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"entries":7,"projects_created":1,"skipped":1,"source":"CSV"})");
  EXPECT_EQ(count("projects"), 3);
  EXPECT_EQ(t.query_text("SELECT client FROM projects WHERE name = 'Larkspur'"), " Bloom ");
  EXPECT_EQ(t.query_text("SELECT client FROM projects WHERE id = 'p1'"), std::nullopt);
  EXPECT_EQ(t.query_int("SELECT count(*) FROM time_entries WHERE project_id = 'p1'"), 1);
  EXPECT_EQ(t.query_int("SELECT count(*) FROM time_entries WHERE project_id = 'p2'"), 2);
  EXPECT_EQ(t.query_int("SELECT count(*) FROM time_entries WHERE project_id IS NULL"), 1);
}

TEST_F(CsvImport, EmptyAndHeaderOnlyFiles) {
  for (const char* text : {"", "Date,Hours\r\n"}) {
    Answer a = import(write("e.csv", text));
    ASSERT_TRUE(a.ok) << a.body;
    EXPECT_EQ(a.body, R"({"entries":0,"projects_created":0,"skipped":0,"source":"CSV"})");
  }
}

TEST_F(CsvImport, DatabaseFailureLeavesNothing) {
  std::string csv = "Date,Hours,Project\n";
  for (int i = 0; i < 12; ++i) csv += "2024-01-15,1,P" + std::to_string(i) + "\n";
  t.exec("CREATE TRIGGER boom BEFORE INSERT ON time_entries WHEN (SELECT count(*) FROM "
         "time_entries) >= 9 BEGIN SELECT RAISE(ABORT, 'boom'); END");
  Answer a = import(write("f.csv", csv));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "boom");
  EXPECT_EQ(count("time_entries"), 0);
  EXPECT_EQ(count("projects"), 0);
}

TEST_F(CsvImport, FileErrors) {
  Answer missing = import((t.dir.path() / "nope.csv").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.body, (t.dir.path() / "nope.csv").string() + ": No such file or directory (os error 2)");
  Answer dir = import(t.dir.path().string());
  EXPECT_FALSE(dir.ok);
  Answer header = import(write("h.csv", "D\xFF\n1\n"));
  EXPECT_FALSE(header.ok);
  EXPECT_EQ(header.body, "invalid UTF-8 in the CSV header row");
}

TEST_F(CsvImport, PoisonedLock) {
  std::string path = write("ok.csv", "Date,Hours\n2024-01-15,1\n");
  t.poison_db();
  Answer a = import(path);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, kPoisonedLock);
}

}  // namespace
}  // namespace bc::import
