#include <gtest/gtest.h>

#include <fstream>

#include "import/calendar_preview.h"
#include "import/ics_import.h"
#include "import/ics_reader.h"
#include "support/test_app.h"
#include "support/zone_guard.h"

namespace bc::import {
namespace {

using test::TestApp;
using test::ZoneGuard;

const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

std::string ts(const std::optional<ImportTime>& t) {
  if (!t) return "none";
  return local_to_ts(*t).value_or("unresolved");
}

// "summary|start|end" per event.
std::vector<std::string> scan(std::string_view text) {
  std::vector<std::string> out;
  for (const IcsEvent& e : read_ics_events(text)) out.push_back(e.summary + "|" + ts(e.start) + "|" + ts(e.end));
  return out;
}

TEST(IcsUnfold, Lines) {
  EXPECT_EQ(unfold("A\r\nB\nC\r\r\r\nD"), "A\nB\nC\nD\n");
  EXPECT_EQ(unfold("SUMMARY:Team\r\n sync\r\n"), "SUMMARY:Teamsync\n");
  EXPECT_EQ(unfold("SUMMARY:Team\r\n  sync\r\n\tdone\n"), "SUMMARY:Team syncdone\n");
  EXPECT_EQ(unfold(" lead\nX\n\n more"), " lead\nX\nmore\n");  // folds into the empty line
  EXPECT_EQ(unfold("A\rB\n"), "A\rB\n");
  EXPECT_EQ(unfold("A\n\n"), "A\n\n");
  EXPECT_EQ(unfold(""), "");
}

TEST(IcsScan, Events) {
  ZoneGuard z("UTC");
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"lower-case property",
       "BEGIN:VEVENT\nsummary:Lunch\ndtstart:20240115T120000Z\nEND:VEVENT\n",
       {"Lunch|2024-01-15T12:00:00.000Z|none"}},
      {"begin must be exact",
       "begin:vevent\nSUMMARY:a\nEND:VEVENT\nBEGIN:VEVENT \nSUMMARY:b\nEND:VEVENT\n", {}},
      {"parameters ignored, later value wins",
       "BEGIN:VEVENT\nDTSTART;TZID=America/New_York:20240115T100000\nDTSTART:20240115T110000\n"
       "SUMMARY;LANGUAGE=de:x\nEND:VEVENT\n",
       {"x|2024-01-15T11:00:00.000Z|none"}},
      {"colon inside quoted parameter",
       "BEGIN:VEVENT\nSUMMARY;ALTREP=\"http://x/a:b\":Text: with colon\n"
       "DTSTART;TZID=\"(UTC+01:00) Amsterdam, Berlin\":20240115T100000\nEND:VEVENT\n",
       {"Text: with colon|2024-01-15T10:00:00.000Z|none"}},
      {"escapes kept, value untrimmed", "BEGIN:VEVENT\nSUMMARY: Lunch\\, team \nEND:VEVENT\n",
       {" Lunch\\, team |none|none"}},
      {"line without colon ignored", "BEGIN:VEVENT\nSUMMARY\nEND:VEVENT\n", {"|none|none"}},
      {"alarm lines count for the event",
       "BEGIN:VEVENT\nSUMMARY:Meeting\nBEGIN:VALARM\nSUMMARY:Alarm\nEND:VALARM\nEND:VEVENT\n",
       {"Alarm|none|none"}},
      {"open at the end dropped", "BEGIN:VEVENT\nSUMMARY:a\n", {}},
      {"cut off by another begin",
       "BEGIN:VEVENT\nSUMMARY:a\nDTSTART:20240115T100000Z\nBEGIN:VEVENT\nSUMMARY:b\nEND:VEVENT\n",
       {"b|none|none"}},
      {"end outside an event ignored",
       "BEGIN:VEVENT\nSUMMARY:a\nEND:VEVENT\nEND:VEVENT\nEND:VEVENT\n", {"a|none|none"}},
      {"no events", "BEGIN:VCALENDAR\nEND:VCALENDAR\n", {}},
      {"cr only file is one line", "BEGIN:VEVENT\rSUMMARY:a\rEND:VEVENT\r", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(scan(c.text), c.want) << c.name;
}

TEST(IcsScan, Utf8CheckedAfterUnfolding) {
  // A fold between the two bytes of "ü".
  EXPECT_EQ(scan("BEGIN:VEVENT\r\nSUMMARY:M\xC3\r\n \xBCller\r\nEND:VEVENT\r\n"),
            std::vector<std::string>{"M\xC3\xBCller|none|none"});
  try {
    read_ics_events("BEGIN:VEVENT\nSUMMARY:caf\xE9\nEND:VEVENT\n");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "stream did not contain valid UTF-8");
  }
}

struct IcsImport : ::testing::Test {
  ZoneGuard zone{"Europe/Berlin"};
  TestApp t;

  std::string write(const std::string& text) {
    auto p = t.dir.path() / ("c" + std::to_string(++files) + ".ics");
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  Answer import(const std::string& path) { return t.call("import_ics", Json{{"path", path}}.dump()); }
  std::string entries() {
    return t.query_text("SELECT group_concat(start || ' ' || \"end\" || ' ' || ifnull(project_id, "
                        "'-') || ' ' || billable || ' ' || tags || '|' || description, '\n') FROM "
                        "(SELECT * FROM time_entries ORDER BY start, description)")
        .value_or("");
  }
  int files = 0;
};

TEST_F(IcsImport, GoogleExport) {
  Answer a = import((kFixtures / "google.ics").string());
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"entries":3,"projects_created":0,"skipped":0,"source":"calendar"})");
  EXPECT_EQ(entries(),
            "2024-01-15T09:00:00.000Z 2024-01-15T09:30:00.000Z - 1 |Daily stand-up\n"
            "2024-01-16T08:00:00.000Z 2024-01-17T08:00:00.000Z - 1 |Offsite\n"
            "2024-01-17T13:00:00.000Z 2024-01-17T14:00:00.000Z - 1 |Weekly 1:1");
}

TEST_F(IcsImport, AppleExport) {
  Answer a = import((kFixtures / "apple.ics").string());
  ASSERT_TRUE(a.ok) << a.body;
  // The event with DURATION and no DTEND is skipped.
  EXPECT_EQ(a.body, R"({"entries":1,"projects_created":0,"skipped":1,"source":"calendar"})");
  EXPECT_EQ(entries(),
            "2024-01-18T09:00:00.000Z 2024-01-18T10:30:00.000Z - 1 |Kundentermin Caf\xC3\xA9 "
            "M\xC3\xBCller");
}

TEST_F(IcsImport, OutlookExport) {
  Answer a = import((kFixtures / "outlook.ics").string());
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"entries":2,"projects_created":0,"skipped":0,"source":"calendar"})");
  EXPECT_EQ(entries(),
            "2024-01-22T09:00:00.000Z 2024-01-22T10:30:00.000Z - 1 |Quarterly review\n"
            "2024-01-29T08:00:00.000Z 2024-02-03T08:00:00.000Z - 1 |Conference week");
}

TEST_F(IcsImport, ThunderbirdExport) {
  Answer a = import((kFixtures / "thunderbird.ics").string());
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"entries":2,"projects_created":0,"skipped":1,"source":"calendar"})");
  EXPECT_EQ(entries(),
            "2024-01-23T15:00:00.000Z 2024-01-23T16:00:00.000Z - 1 |Reminder: Code review\n"
            "2024-01-25T11:00:00.000Z 2024-01-25T11:00:00.000Z - 1 |Lunch\\, team");
}

TEST_F(IcsImport, SkipsAndTwice) {
  std::string path = write(
      "BEGIN:VEVENT\r\nSUMMARY:gap\r\nDTSTART:20240331T023000\r\nDTEND:20240331T040000\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nSUMMARY:fold\r\nDTSTART:20241027T023000\r\nDTEND:20241027T033000\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nSUMMARY:bad end\r\nDTSTART:20240115T100000\r\nDTEND:soon\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nSUMMARY:no summary\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20240115T100000Z\r\nDTEND:20240115T110000Z\r\nEND:VEVENT\r\n");
  Answer a = import(path);
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"entries":2,"projects_created":0,"skipped":3,"source":"calendar"})");
  // The repeated hour takes its earlier instant.
  EXPECT_EQ(entries(),
            "2024-01-15T10:00:00.000Z 2024-01-15T11:00:00.000Z - 1 |\n"
            "2024-10-27T00:30:00.000Z 2024-10-27T02:30:00.000Z - 1 |fold");
  ASSERT_TRUE(import(path).ok);
  EXPECT_EQ(t.query_int("SELECT count(*) FROM time_entries"), 4);
}

TEST_F(IcsImport, FailuresStoreNothing) {
  Answer missing = import((t.dir.path() / "none.ics").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.body, (t.dir.path() / "none.ics").string() + ": No such file or directory (os error 2)");
  Answer latin1 = import(write("BEGIN:VEVENT\nSUMMARY:Caf\xE9\nEND:VEVENT\n"));
  EXPECT_EQ(latin1.body, "stream did not contain valid UTF-8");
  Answer fifo = import("/dev/zero");
  EXPECT_FALSE(fifo.ok);
  EXPECT_EQ(fifo.body, "not a regular file: /dev/zero");

  t.exec("CREATE TRIGGER boom BEFORE INSERT ON time_entries WHEN (SELECT count(*) FROM "
         "time_entries) >= 1 BEGIN SELECT RAISE(ABORT, 'boom'); END");
  Answer db = import((kFixtures / "google.ics").string());
  EXPECT_EQ(db.body, "boom");
  EXPECT_EQ(t.query_int("SELECT count(*) FROM time_entries"), 0);
}

TEST(CalendarPreview, RangeIsClosedAndEventsNeedLength) {
  ZoneGuard z("UTC");
  std::string text;
  auto ev = [&](const char* title, const char* s, const char* e) {
    text += std::string("BEGIN:VEVENT\nSUMMARY: ") + title + " \nDTSTART:" + s + "\nDTEND:" + e +
            "\nEND:VEVENT\n";
  };
  ev("ends at from", "20240114T230000Z", "20240115T000000Z");
  ev("starts at to", "20240116T000000Z", "20240116T010000Z");
  ev("ends before", "20240114T230000Z", "20240114T235959Z");
  ev("zero length", "20240115T100000Z", "20240115T100000Z");
  ev("backwards", "20240115T110000Z", "20240115T100000Z");
  ev("all day", "20240115", "20240116");
  auto got = events_in_range(read_ics_events(text), "2024-01-15T00:00:00.000Z", "2024-01-16T00:00:00.000Z");
  std::vector<CalendarEvent> want = {
      {"ends at from", "2024-01-14T23:00:00.000Z", "2024-01-15T00:00:00.000Z"},
      {"starts at to", "2024-01-16T00:00:00.000Z", "2024-01-16T01:00:00.000Z"},
      {"all day", "2024-01-15T09:00:00.000Z", "2024-01-16T09:00:00.000Z"},
  };
  EXPECT_EQ(got, want);
}

TEST(CalendarPreview, CommandCapsAt500WithoutDb) {
  ZoneGuard z("UTC");
  TestApp t;
  std::string text;
  for (int i = 0; i < 600; ++i)
    text += "BEGIN:VEVENT\nSUMMARY:e" + std::to_string(i) +
            "\nDTSTART:20240115T100000Z\nDTEND:20240115T110000Z\nEND:VEVENT\n";
  auto path = t.dir.path() / "cal.ics";
  std::ofstream(path, std::ios::binary) << text;
  t.poison_db();  // the preview never touches Db
  Answer a = t.call("read_calendar_events",
                    Json{{"path", path.string()}, {"from", "2024-01-15T00:00:00.000Z"},
                         {"to", "2024-01-16T00:00:00.000Z"}}
                        .dump());
  ASSERT_TRUE(a.ok) << a.body;
  Json list = Json::parse(a.body);
  ASSERT_EQ(list.size(), 500u);
  EXPECT_EQ(list[0].dump(), R"({"title":"e0","start":"2024-01-15T10:00:00.000Z","end":"2024-01-15T11:00:00.000Z"})");
  EXPECT_EQ(list[499]["title"], "e499");

  Answer missing = t.call("read_calendar_events",
                          Json{{"path", (t.dir.path() / "x.ics").string()}, {"from", ""}, {"to", ""}}.dump());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.body, (t.dir.path() / "x.ics").string() + ": No such file or directory (os error 2)");
}

}  // namespace
}  // namespace bc::import
