#include "sync/sync_payload.h"

#include <gtest/gtest.h>

#include "models/record_error.h"
#include "support/test_app.h"

namespace bc::sync {
namespace {

const std::string kProject =
    R"({"id":"p1","name":"Web","client":null,"color":"#fff","hourly_rate":null,"budget_hours":null,)"
    R"("budget_period":null,"archived":false,"created_at":"c","updated_at":"u"})";
const std::string kEntry = R"({"id":"e1","description":"d","start":"s","created_at":"c","updated_at":"u"})";

std::string doc(const std::string& projects, const std::string& entries = "[]",
                const std::string& rules = "[]", const std::string& tombs = "[]",
                const std::string& version = "1") {
  return R"({"version":)" + version + R"(,"device":"d","projects":)" + projects +
         R"(,"entries":)" + entries + R"(,"rules":)" + rules + R"(,"tombstones":)" + tombs + "}";
}

TEST(SyncPayloadRead, AcceptsWhatTheRecordRulesAllow) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"extra keys at every level", R"({"x":{"a":[1,{"b":2}]},"version":1,"device":"d","projects":[)" +
                                        kProject.substr(0, kProject.size() - 1) +
                                        R"(,"more":[[]],"more":1}],"entries":[],"rules":[],"tombstones":[],"y":null})"},
      {"keys in any order", R"({"tombstones":[],"rules":[],"entries":[],"projects":[],"device":"","version":1})"},
      {"version 2 reads", doc("[]", "[]", "[]", "[]", "2")},
      {"array form tombstone", doc("[]", "[]", "[]", R"([["invoices","i","t"]])")},
      {"whitespace after", doc("[]") + " \n\r\t"},
      {"whole payload as array", R"([1,"d",[],[],[],[]])"},
      {"integer rate", doc(R"([{"id":"p","name":"n","color":"c","hourly_rate":75,"archived":true,"created_at":"c","updated_at":"u"}])")},
      {"minimal entry", doc("[]", "[" + kEntry + "]")},
  };
  for (const auto& c : cases) {
    EXPECT_NO_THROW(read_payload(c.text)) << c.name;
  }
}

TEST(SyncPayloadRead, RefusesTheWholeFileForOneFault) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"archived missing", doc(R"([{"id":"p","name":"n","color":"c","created_at":"c","updated_at":"u"}])")},
      {"archived 0", doc(R"([{"id":"p","name":"n","color":"c","archived":0,"created_at":"c","updated_at":"u"}])")},
      {"billable as string", doc("[]", R"([{"id":"e","description":"d","start":"s","billable":"true","created_at":"c","updated_at":"u"}])")},
      {"rate as string", doc(R"([{"id":"p","name":"n","color":"c","hourly_rate":"75","archived":true,"created_at":"c","updated_at":"u"}])")},
      {"version 1.0", doc("[]", "[]", "[]", "[]", "1.0")},
      {"version negative", doc("[]", "[]", "[]", "[]", "-1")},
      {"no tombstones", R"({"version":1,"device":"d","projects":[],"entries":[],"rules":[]})"},
      {"projects null", doc("null")},
      {"id twice", doc("[]", R"([{"id":"e","id":"f","description":"d","start":"s","created_at":"c","updated_at":"u"}])")},
      {"only ID in other case", doc("[]", R"([{"ID":"e","description":"d","start":"s","created_at":"c","updated_at":"u"}])")},
      {"two-element tombstone", doc("[]", "[]", "[]", R"([["projects","p"]])")},
      {"four-element tombstone", doc("[]", "[]", "[]", R"([["projects","p","t","x"]])")},
      {"second value after", doc("[]") + " {}"},
      {"garbage after", doc("[]") + "x"},
      {"rule without updated_at", doc("[]", "[]", R"([{"id":"r","match_type":"app","pattern":"p","project_id":"p","created_at":"c"}])")},
      {"not an object", "42"},
      {"empty", ""},
      {"deep nesting in dropped key", R"({"x":)" + std::string(130, '[') + std::string(130, ']') + "}"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(read_payload(c.text), RecordError) << c.name;
  }
}

TEST(SyncPayloadRead, KeepsAbsentAndNullBudgetsApart) {
  SyncPayload p = read_payload(doc(
      R"([{"id":"a","name":"n","color":"c","archived":false,"created_at":"c","updated_at":"u"},)"
      R"({"id":"b","name":"n","color":"c","archived":false,"created_at":"c","updated_at":"u","budget_hours":null},)"
      R"({"id":"c","name":"n","color":"c","archived":false,"created_at":"c","updated_at":"u","budget_hours":2.5,"budget_period":"month"},)"
      R"(["d","n",null,"c",null,null,null,false,"c","u"]])"));
  ASSERT_EQ(p.projects.size(), 4u);
  EXPECT_FALSE(p.projects[0].budget_hours.has_value());
  EXPECT_FALSE(p.projects[0].budget_period.has_value());
  ASSERT_TRUE(p.projects[1].budget_hours.has_value());
  EXPECT_FALSE(p.projects[1].budget_hours->has_value());
  EXPECT_FALSE(p.projects[1].budget_period.has_value());
  EXPECT_EQ(p.projects[2].budget_hours, std::optional<std::optional<double>>(2.5));
  // In the array form every field is written, so the pair is present.
  EXPECT_TRUE(p.projects[3].budget_hours.has_value());
  EXPECT_TRUE(p.projects[3].budget_period.has_value());
}

TEST(SyncPayloadRead, MissingOptionalEntryKeysReadAsNone) {
  SyncPayload p = read_payload(doc("[]", "[" + kEntry + "]"));
  ASSERT_EQ(p.entries.size(), 1u);
  EXPECT_FALSE(p.entries[0].project_id);
  EXPECT_FALSE(p.entries[0].end);
  EXPECT_FALSE(p.entries[0].billable);
  EXPECT_FALSE(p.entries[0].tags);
}

TEST(SyncPayloadWrite, CollectsEveryRowAndReadsBack) {
  test::TestApp t;
  t.exec(
      "INSERT INTO projects (id, name, client, color, hourly_rate, budget_hours, budget_period, archived, "
      "created_at) VALUES ('p1', 'Café \"Ω\"', NULL, '#fff', 0.1, NULL, NULL, 1, '2024-01-01T00:00:00.000Z');"
      "INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, created_at) "
      "VALUES ('e1', NULL, 'line\nbreak', '2024-01-01T00:00:00.000Z', NULL, 0, 'a,b', '2024-01-01T00:00:00.000Z');"
      "INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at) "
      "VALUES ('r1', 'app', 'Editor', 'p1', '2024-01-01T00:00:00.000Z');"
      "DELETE FROM assignment_rules;");
  SyncPayload p = t.db().with([](sqlite::Conn& c) { return collect_payload(c); });
  std::string text = write_payload(p);

  // Compact, with non-ASCII written as itself.
  EXPECT_NE(text.find(R"("name":"Café \"Ω\"","client":null)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("description":"line\nbreak")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("hourly_rate":0.1,"budget_hours":null,"budget_period":null,"archived":true)"),
            std::string::npos) << text;
  EXPECT_NE(text.find(R"("end":null,"billable":false,"tags":"a,b")"), std::string::npos) << text;
  EXPECT_EQ(text.rfind(R"({"version":1,"device":")", 0), 0u) << text;

  SyncPayload back = read_payload(text);
  EXPECT_EQ(back.device, p.device);
  EXPECT_EQ(back.projects, p.projects);
  EXPECT_EQ(back.entries, p.entries);
  EXPECT_TRUE(back.rules.empty());
  ASSERT_EQ(back.tombstones.size(), 1u);
  EXPECT_EQ(back.tombstones[0].entity, "assignment_rules");
  EXPECT_EQ(back.tombstones[0].id, "r1");
}

TEST(SyncPayloadWrite, EmptyDatabaseGivesEmptyArrays) {
  test::TestApp t;
  SyncPayload p = t.db().with([](sqlite::Conn& c) { return collect_payload(c); });
  std::string text = write_payload(p);
  EXPECT_NE(text.find(R"("projects":[],"entries":[],"rules":[],"tombstones":[]})"), std::string::npos)
      << text;
}

TEST(SyncPayloadWrite, InvalidUtf8BecomesReplacementCharacter) {
  SyncPayload p;
  p.version = 1;
  p.device = "bad \xff byte";
  std::string text = write_payload(p);
  EXPECT_EQ(read_payload(text).device, "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace bc::sync
