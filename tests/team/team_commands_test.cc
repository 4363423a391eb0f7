#include "team/team_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <limits>

#include "support/file_text.h"
#include "support/test_app.h"
#include "team/team_file.h"

namespace bc::team {
namespace {

using test::SequentialIds;
using test::TestApp;

struct Team : ::testing::Test {
  TestApp t;

  std::string path(const std::string& name) { return (t.dir.path() / name).string(); }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }
  std::string read(const std::string& p) { return test::slurp(p); }
  Answer export_sheet(const std::string& file, const std::string& member,
                      const std::string& from = "2024-03-01T00:00:00.000Z",
                      const std::string& to = "2024-03-31T23:59:59.999Z") {
    return t.call("export_team_timesheet",
                  Json{{"path", file}, {"member", member}, {"from", from}, {"to", to}}.dump());
  }
  Answer import_sheet(const std::string& file) {
    return t.call("import_team_timesheet", Json{{"path", file}}.dump());
  }
  void entry(const std::string& id, const char* project, const std::string& start, const char* end,
             int billable = 1, const std::string& description = "work") {
    t.exec("INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, "
           "created_at) VALUES ('" + id + "', " + (project ? "'" + std::string(project) + "'" : "NULL") +
           ", '" + description + "', '" + start + "', " + (end ? "'" + std::string(end) + "'" : "NULL") +
           ", " + std::to_string(billable) + ", '', '2024-01-01T00:00:00.000Z')");
  }
};

TEST_F(Team, ExportSelectsFinishedEntriesOfThePeriod) {
  t.exec("INSERT INTO projects (id, name, client, color, hourly_rate, archived, created_at) VALUES "
         "('p1', 'Website', 'Acme', '#000000', 80, 1, '2024-01-01T00:00:00.000Z'), "
         "('p2', 'Internal', NULL, '#000000', NULL, 0, '2024-01-01T00:00:00.000Z')");
  entry("e1", "p1", "2024-03-04T08:00:00.000Z", "2024-03-04T09:30:00.000Z");
  entry("e2", "p1", "2024-03-05T08:00:00.000Z", "2024-03-05T09:30:00.000Z", 0);
  entry("e3", nullptr, "2024-03-06T09:00:00.000Z", "2024-03-06T09:00:59.999Z", 1, "Caf\xC3\xA9");
  entry("e4", "p2", "2024-03-31T23:59:59.999Z", "2024-04-01T01:00:00.000Z");  // start == to
  entry("e5", "p1", "2024-04-01T00:00:00.000Z", "2024-04-01T01:00:00.000Z");  // after to
  entry("e6", "p1", "2024-02-29T23:00:00.000Z", "2024-03-01T01:00:00.000Z");  // before from
  entry("e7", "p1", "2024-03-10T08:00:00.000Z", nullptr);                     // running
  std::string file = path("sheet.bcteam");
  Answer a = export_sheet(file, "  Ann Lee\xE2\x80\x83");
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, "null");
  EXPECT_EQ(read(file),
            "{\n  \"version\": 1,\n  \"member\": \"Ann Lee\",\n"
            "  \"from\": \"2024-03-01T00:00:00.000Z\",\n  \"to\": \"2024-03-31T23:59:59.999Z\",\n"
            "  \"entries\": [\n"
            "    {\n      \"project\": \"Website\",\n      \"client\": \"Acme\",\n"
            "      \"description\": \"work\",\n      \"start\": \"2024-03-04T08:00:00.000Z\",\n"
            "      \"end\": \"2024-03-04T09:30:00.000Z\",\n      \"seconds\": 5400,\n"
            "      \"amount\": 120.0\n    },\n"
            "    {\n      \"project\": \"Website\",\n      \"client\": \"Acme\",\n"
            "      \"description\": \"work\",\n      \"start\": \"2024-03-05T08:00:00.000Z\",\n"
            "      \"end\": \"2024-03-05T09:30:00.000Z\",\n      \"seconds\": 5400,\n"
            "      \"amount\": 0.0\n    },\n"
            "    {\n      \"project\": null,\n      \"client\": null,\n"
            "      \"description\": \"Caf\xC3\xA9\",\n      \"start\": \"2024-03-06T09:00:00.000Z\",\n"
            "      \"end\": \"2024-03-06T09:00:59.999Z\",\n      \"seconds\": 59,\n"
            "      \"amount\": 0.0\n    },\n"
            "    {\n      \"project\": \"Internal\",\n      \"client\": null,\n"
            "      \"description\": \"work\",\n      \"start\": \"2024-03-31T23:59:59.999Z\",\n"
            "      \"end\": \"2024-04-01T01:00:00.000Z\",\n      \"seconds\": 3600,\n"
            "      \"amount\": 0.0\n    }\n"
            "  ]\n}");

  // Round trip: the teammate's import stores what was written.
  Answer in = import_sheet(file);
  ASSERT_TRUE(in.ok) << in.body;
  Json m = Json::parse(in.body);
  EXPECT_EQ(m["member"], "Ann Lee");
  EXPECT_EQ(m["total_seconds"], 5400 * 2 + 59 + 3600);
  EXPECT_EQ(m["total_amount"], 120.0);
  EXPECT_EQ(m["entries_json"], write_entries_compact(read_team_timesheet(read(file)).entries));
}

TEST_F(Team, ExportFailures) {
  std::string file = path("none.bcteam");
  Answer blank = export_sheet(file, " \t\xC2\xA0");
  EXPECT_FALSE(blank.ok);
  EXPECT_EQ(blank.body, "A name is required.");
  EXPECT_FALSE(std::filesystem::exists(file));

  Answer empty = export_sheet(file, "Ann");
  ASSERT_TRUE(empty.ok) << empty.body;
  EXPECT_NE(read(file).find("\"entries\": []\n}"), std::string::npos);

  // A stored start that does not parse fails the export and keeps the old file.
  std::string before = read(file);
  entry("bad", nullptr, "2024-03-04Tnoon", "2024-03-04T09:30:00.000Z");
  Answer bad = export_sheet(file, "Ann");
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.body.empty());
  EXPECT_EQ(read(file), before);

  t.exec("DELETE FROM time_entries");
  t.exec("INSERT INTO projects (id, name, color, hourly_rate, created_at) VALUES "
         "('p', 'P', '#000000', 'eighty', '2024-01-01T00:00:00.000Z')");
  entry("e", "p", "2024-03-04T08:00:00.000Z", "2024-03-04T09:30:00.000Z");
  Answer rate = export_sheet(file, "Ann");
  EXPECT_FALSE(rate.ok);
  EXPECT_EQ(rate.body, "Invalid column type Text at index: 5, name: CASE WHEN e.billable = 1 THEN p.hourly_rate END");

  t.exec("DELETE FROM time_entries");
  Answer nodir = export_sheet(path("missing/dir.bcteam"), "Ann");
  EXPECT_FALSE(nodir.ok);
  EXPECT_EQ(nodir.body, std::string(path("missing/dir.bcteam")) + ": No such file or directory (os error 2)");
}

std::string sheet(const std::string& member, const std::string& entries, const std::string& version = "1") {
  return "{\"version\": " + version + ", \"member\": " + Json(member).dump() +
         ", \"from\": \"2024-03-01T00:00:00.000Z\", \"to\": \"2024-03-31T23:59:59.999Z\", "
         "\"entries\": [" + entries + "]}";
}

TEST_F(Team, ImportCleansTotalsAndStores) {
  std::string file = write("in.bcteam",
                           sheet("  Bea  ",
                                 "{\"project\":\"P\",\"description\":\"d\",\"start\":\"s\",\"end\":"
                                 "\"e\",\"seconds\":3600,\"amount\":10.5,\"billable\":true},"
                                 "[null,null,\"d2\",\"s2\",\"e2\",-10,-2]"));
  t.clock.set("2024-05-02T10:00:00.000Z");
  Answer a = import_sheet(file);
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body,
            "{\"id\":\"" + SequentialIds::nth(1) +
                "\",\"member\":\"Bea\",\"from_ts\":\"2024-03-01T00:00:00.000Z\",\"to_ts\":\"2024-03-"
                "31T23:59:59.999Z\",\"total_seconds\":3600,\"total_amount\":10.5,\"entries_json\":"
                "\"[{\\\"project\\\":\\\"P\\\",\\\"client\\\":null,\\\"description\\\":\\\"d\\\","
                "\\\"start\\\":\\\"s\\\",\\\"end\\\":\\\"e\\\",\\\"seconds\\\":3600,\\\"amount\\\":10."
                "5},{\\\"project\\\":null,\\\"client\\\":null,\\\"description\\\":\\\"d2\\\","
                "\\\"start\\\":\\\"s2\\\",\\\"end\\\":\\\"e2\\\",\\\"seconds\\\":0,\\\"amount\\\":0.0}"
                "]\",\"imported_at\":\"2024-05-02T10:00:00.000Z\"}");

  t.clock.set("2024-05-03T10:00:00.000Z");
  ASSERT_TRUE(import_sheet(file).ok);
  Answer list = t.call("list_team_members");
  ASSERT_TRUE(list.ok) << list.body;
  Json rows = Json::parse(list.body);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["id"], SequentialIds::nth(2));  // newest first
  EXPECT_EQ(rows[1].dump(), a.body);

  ASSERT_TRUE(t.call("delete_team_member", Json{{"id", SequentialIds::nth(2)}}.dump()).ok);
  Answer gone = t.call("delete_team_member", R"({"id":"not-there"})");
  EXPECT_TRUE(gone.ok);
  EXPECT_EQ(gone.body, "null");
  EXPECT_EQ(Json::parse(t.call("list_team_members").body).size(), 1u);
}

// Times in another form are stored as this installation writes its own;
// the ones that do not read are kept as sent.
TEST_F(Team, ImportStoresTimesInTheOneForm) {
  std::string text = sheet("Bea",
                           "{\"description\":\"d\",\"start\":\"2024-03-04T10:00:00-05:00\",\"end\":"
                           "\"2024-03-04 16:30:00.5Z\",\"seconds\":3600,\"amount\":0},"
                           "{\"description\":\"d\",\"start\":\"s\",\"end\":\"2024-03-04T17:00:00+01:00\","
                           "\"seconds\":0,\"amount\":0}");
  text.replace(text.find("2024-03-01T00:00:00.000Z"), 24, "2024-03-01T01:00:00+01:00");
  text.replace(text.find("2024-03-31T23:59:59.999Z"), 24, "2024-03-31t23:59:59.9999z");
  Answer a = import_sheet(write("in.bcteam", text));
  ASSERT_TRUE(a.ok) << a.body;
  Json m = Json::parse(a.body);
  EXPECT_EQ(m["from_ts"], "2024-03-01T00:00:00.000Z");
  EXPECT_EQ(m["to_ts"], "2024-03-31T23:59:59.999Z");
  Json entries = Json::parse(m["entries_json"].get<std::string>());
  EXPECT_EQ(entries[0]["start"], "2024-03-04T15:00:00.000Z");
  EXPECT_EQ(entries[0]["end"], "2024-03-04T16:30:00.500Z");
  EXPECT_EQ(entries[1]["start"], "s");
  EXPECT_EQ(entries[1]["end"], "2024-03-04T16:00:00.000Z");
  EXPECT_EQ(t.query_text("SELECT from_ts || ' ' || to_ts FROM team_members"),
            "2024-03-01T00:00:00.000Z 2024-03-31T23:59:59.999Z");
}

// Totals are held at their limits rather than overflowing.
TEST_F(Team, ImportTotalsSaturate) {
  const std::string big = "{\"description\":\"d\",\"start\":\"s\",\"end\":\"e\","
                          "\"seconds\":9223372036854775807,\"amount\":1e308}";
  Answer a = import_sheet(write("big.bcteam", sheet("m", big + "," + big)));
  ASSERT_TRUE(a.ok) << a.body;
  Json m = Json::parse(a.body);
  EXPECT_EQ(m["total_seconds"], std::numeric_limits<int64_t>::max());
  ASSERT_TRUE(m["total_amount"].is_number()) << a.body;
  EXPECT_EQ(m["total_amount"].get<double>(), std::numeric_limits<double>::max());
  Json listed = Json::parse(t.call("list_team_members").body);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["total_amount"].get<double>(), std::numeric_limits<double>::max());
}

TEST_F(Team, ImportRefusals) {
  struct Case {
    const char* name;
    std::string text;
    const char* want;
  } cases[] = {
      {"version 2", sheet("m", "", "2"), "Unsupported timesheet version 2."},
      {"version as text", sheet("m", "", "\"1\""), "Not a Brindlecove team timesheet."},
      {"seconds with fraction",
       sheet("m", "{\"description\":\"d\",\"start\":\"s\",\"end\":\"e\",\"seconds\":3600.0,\"amount\":1}"),
       "Not a Brindlecove team timesheet."},
      {"not JSON", "hello", "Not a Brindlecove team timesheet."},
  };
  for (const auto& c : cases) {
    Answer a = import_sheet(write("r.bcteam", c.text));
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.body, c.want) << c.name;
  }
  Answer blank = import_sheet(write("b.bcteam", sheet("   ", "")));
  ASSERT_TRUE(blank.ok) << blank.body;
  EXPECT_EQ(Json::parse(blank.body)["member"], "");
  EXPECT_EQ(t.query_int("SELECT count(*) FROM team_members"), 1);

  Answer missing = import_sheet(path("nope.bcteam"));
  EXPECT_EQ(missing.body, std::string(path("nope.bcteam")) + ": No such file or directory (os error 2)");
}

TEST_F(Team, ImportSizeGateAndSpecialFiles) {
  auto sized = [&](const std::string& name, off_t n) {
    std::string p = write(name, "");
    EXPECT_EQ(::truncate(p.c_str(), n), 0);
    return p;
  };
  EXPECT_EQ(import_sheet(sized("max.bcteam", 20'000'000)).body, "Not a Brindlecove team timesheet.");
  EXPECT_EQ(import_sheet(sized("big.bcteam", 20'000'001)).body, "That timesheet file is too large.");

  std::string fifo = path("pipe.bcteam");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(import_sheet(fifo).body, "not a regular file: " + fifo);
  EXPECT_EQ(import_sheet("/dev/zero").body, "not a regular file: /dev/zero");
  EXPECT_EQ(t.query_int("SELECT count(*) FROM team_members"), 0);
}

TEST_F(Team, ListReadsTypesStrictlyAndLocks) {
  EXPECT_EQ(t.call("list_team_members").body, "[]");
  t.exec("INSERT INTO team_members VALUES ('x', 'm', 'a', 'b', 'lots', 1.5, '[]', 'now')");
  Answer a = t.call("list_team_members");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "Invalid column type Text at index: 4, name: total_seconds");
  t.poison_db();
  for (const char* name : {"list_team_members", "delete_team_member", "import_team_timesheet",
                           "export_team_timesheet"}) {
    std::string args = Json{{"id", "x"}, {"path", write("p.bcteam", sheet("m", ""))},
                            {"member", "m"}, {"from", ""}, {"to", ""}}.dump();
    EXPECT_EQ(t.call(name, args).body, kPoisonedLock) << name;
  }
}

}  // namespace
}  // namespace bc::team

namespace bc::team {
namespace {

TeamMember with_entries(std::string entries_json) {
  TeamMember m;
  m.entries_json = std::move(entries_json);
  return m;
}

// The project rows, case by case, as the team view draws them.
TEST(TeamProjectRows, LabelsSumsAndOddEntries) {
  struct Case {
    const char* name;
    std::vector<std::string> members;
    std::vector<TeamProjectRow> want;
  } cases[] = {
      {"labels in first-appearance order",
       {R"([{"project":"Site","client":"Harbor Co","seconds":100,"amount":10},)"
        R"({"project":null,"client":"Harbor Co","seconds":300,"amount":0},)"
        R"({"project":null,"client":null,"seconds":50,"amount":0},)"
        R"({"project":"Docs","client":"","seconds":100,"amount":5}])",
        R"([{"project":"Site","client":"Harbor Co","seconds":200,"amount":20}])"},
       {{"Harbor Co \u00b7 Site", 300, 30}, {"Harbor Co \u00b7 \u2014", 300, 0}, {"No project", 50, 0},
        {"Docs", 100, 5}}},
      {"unreadable timesheets add no rows",
       {"{not json", R"({"not":"an array"})", R"([{"project":"P","client":null,"seconds":60,"amount":0}])"},
       {{"P", 60, 0}}},
      {"the same file twice counts twice",
       {R"([{"project":"P","client":"C","seconds":60,"amount":1}])",
        R"([{"project":"P","client":"C","seconds":60,"amount":1}])"},
       {{"C \u00b7 P", 120, 2}}},
      {"odd entries and fields",
       {R"([7,null,[1],{"project":5,"client":true,"seconds":"60","amount":null},)"
        R"({"project":"","seconds":1.5,"amount":0.1},{"project":"","amount":0.2}])"},
       {{"No project", 0, 0}, {"", 1.5, 0.1 + 0.2}}},
      {"no members", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<TeamMember> members;
    for (const std::string& m : c.members) members.push_back(with_entries(m));
    EXPECT_EQ(team_project_rows(members), c.want) << c.name;
  }
}

// The summary command: the list's rows in its order without their entries,
// and the rows of all entries.
TEST_F(Team, SummaryLeavesTheEntriesOut) {
  std::string file =
      write("a.bcteam", R"({"version":1,"member":"Ada","from":"2024-03-01T00:00:00.000Z",)"
                        R"("to":"2024-03-31T23:59:59.999Z","entries":[{"project":"Site","client":"Acme",)"
                        R"("description":"d","start":"2024-03-04T08:00:00.000Z",)"
                        R"("end":"2024-03-04T09:00:00.000Z","seconds":3600,"amount":12.5}]})");
  ASSERT_TRUE(import_sheet(file).ok);
  t.clock.advance(std::chrono::seconds(5));
  ASSERT_TRUE(import_sheet(file).ok);
  Answer a = t.call("list_team_summary");
  ASSERT_TRUE(a.ok) << a.body;
  Json s = Json::parse(a.body);
  Json listed = Json::parse(t.call("list_team_members").body);
  ASSERT_EQ(s["members"].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    Json want = listed[i];
    want.erase("entries_json");
    EXPECT_EQ(s["members"][i], want);
  }
  EXPECT_EQ(s["rows"].dump(), R"([{"label":"Acme · Site","seconds":7200.0,"amount":25.0}])");
}

}  // namespace
}  // namespace bc::team
