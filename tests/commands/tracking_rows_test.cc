// The tracking commands as the interface reaches them: by name through the
// application's command table, with JSON arguments and JSON answers.
#include <gtest/gtest.h>

#include "dispatch/command_table.h"
#include "support/test_app.h"
#include "tracking_fixtures.h"

namespace bc {
namespace {

using test::TestApp;

TEST(TrackingRows, KeysTypesAndHandles) {
  using A = ArgType;
  using H = SharedHandle;
  struct Row {
    const char* name;
    std::vector<SharedHandle> handles;
    std::vector<std::pair<const char*, ArgType>> args;
  };
  const Row rows[] = {
      {"get_running_entry", {H::Db}, {}},
      {"start_timer", {H::Db}, {{"projectId", A::OptionalText}, {"description", A::Text}}},
      {"stop_timer", {H::Db}, {{"id", A::Text}}},
      {"create_entry",
       {H::Db},
       {{"projectId", A::OptionalText}, {"description", A::Text}, {"start", A::Text},
        {"end", A::OptionalText}, {"billable", A::OptionalBool}, {"tags", A::OptionalText}}},
      {"create_entries", {H::Db}, {{"entries", A::EntryList}}},
      {"update_entry",
       {H::Db},
       {{"id", A::Text}, {"projectId", A::OptionalText}, {"description", A::Text},
        {"start", A::Text}, {"end", A::OptionalText}, {"billable", A::OptionalBool},
        {"tags", A::OptionalText}}},
      {"delete_entry", {H::Db}, {{"id", A::Text}}},
      {"list_entries", {H::Db}, {{"from", A::Text}, {"to", A::Text}}},
      {"list_projects", {H::Db}, {{"includeArchived", A::Bool}}},
      {"create_project", {H::Db}, {{"input", A::ProjectRecord}}},
      {"update_project", {H::Db}, {{"id", A::Text}, {"input", A::ProjectRecord}}},
      {"delete_project", {H::Db}, {{"id", A::Text}}},
      {"list_rules", {H::Db}, {}},
      {"create_rule", {H::Db}, {{"matchType", A::Text}, {"pattern", A::Text}, {"projectId", A::Text}}},
      {"delete_rule", {H::Db}, {{"id", A::Text}}},
      {"list_activity", {H::Db}, {{"from", A::Text}, {"to", A::Text}}},
      {"set_auto_tracking", {H::AutoTracking, H::Db}, {{"enabled", A::Bool}}},
      {"set_browser_detail", {H::DomainDetail, H::Db}, {{"enabled", A::Bool}}},
  };
  for (const Row& r : rows) {
    const Command* c = command_table().find(r.name);
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_EQ(c->handles, r.handles) << r.name;
    ASSERT_EQ(c->args.size(), r.args.size()) << r.name;
    for (size_t i = 0; i < r.args.size(); ++i) {
      EXPECT_EQ(c->args[i].key, r.args[i].first) << r.name;
      EXPECT_EQ(c->args[i].type, r.args[i].second) << r.name << ' ' << r.args[i].first;
    }
  }
}

struct Calls : ::testing::Test {
  TestApp t;
  // The answer's body, expecting success.
  std::string ok(std::string_view name, std::string_view args = "{}") {
    Answer a = t.call(name, args);
    EXPECT_TRUE(a.ok) << name << ": " << a.body;
    return a.body;
  }
  std::string err(std::string_view name, std::string_view args = "{}") {
    Answer a = t.call(name, args);
    EXPECT_FALSE(a.ok) << name << ": " << a.body;
    return a.body;
  }
};

TEST_F(Calls, TimerRoundTrip) {
  EXPECT_EQ(ok("get_running_entry", "[]"), "null");
  const std::string started =
      R"({"id":"00000000-0000-4000-8000-000000000001","project_id":null,"description":"Deep work",)"
      R"("start":"2024-05-01T09:00:00.000Z","end":null,"billable":true,"tags":"",)"
      R"("created_at":"2024-05-01T09:00:00.000Z"})";
  // A member the row does not name (project_id) is ignored.
  EXPECT_EQ(ok("start_timer", R"({"project_id":"x","description":"  Deep work  "})"), started);
  EXPECT_EQ(ok("get_running_entry"), started);
  t.clock.advance(std::chrono::minutes(1));
  EXPECT_EQ(ok("stop_timer", R"({"id":"00000000-0000-4000-8000-000000000001"})"),
            R"({"id":"00000000-0000-4000-8000-000000000001","project_id":null,"description":"Deep work",)"
            R"("start":"2024-05-01T09:00:00.000Z","end":"2024-05-01T09:01:00.000Z","billable":true,)"
            R"("tags":"","created_at":"2024-05-01T09:00:00.000Z"})");
  EXPECT_EQ(err("stop_timer", R"({"id":"nope"})"), "Query returned no rows");
  EXPECT_EQ(err("start_timer", R"(["a"])"),
            "invalid args `description` for command `start_timer`: command start_timer missing "
            "required key description");
}

TEST_F(Calls, RejectedArgumentsWriteNothing) {
  test::add_entry(t, "running", "2024-05-01T07:00:00.000Z");
  EXPECT_EQ(err("create_entry", R"({"projectId":null})"),
            "invalid args `description` for command `create_entry`: command create_entry missing "
            "required key description");
  EXPECT_EQ(err("delete_entry", R"({"id":5})"),
            "invalid args `id` for command `delete_entry`: invalid type: integer 5, expected a string");
  EXPECT_EQ(err("create_entry", R"({"description":"","start":"2024-05-01T08:00:00Z","end":"2024-05-01T07:00:00Z"})"),
            "End time must be at or after the start time.");
  EXPECT_EQ(test::entry_count(t), 1);
  EXPECT_FALSE(test::entry_end(t, "running"));
}

TEST_F(Calls, EntriesThroughTheTable) {
  test::add_project(t, "p1");
  EXPECT_EQ(ok("create_entries", R"({"entries":[
      {"project_id":"p1","description":"a","start":"2024-05-02T08:00:00Z","end":"2024-05-02T09:00:00Z","billable":null,"tags":"x"},
      [null,"b","2024-05-03T08:00:00Z","2024-05-03T09:00:00Z",false,null]]})"),
            "2");
  EXPECT_EQ(ok("create_entry", R"({"projectId":"p1","description":"c","start":"2024-05-04T08:00:00Z",)"
                               R"("end":"2024-05-04T08:30:00Z","billable":false,"tags":"#t"})"),
            R"({"id":"00000000-0000-4000-8000-000000000003","project_id":"p1","description":"c",)"
            R"("start":"2024-05-04T08:00:00.000Z","end":"2024-05-04T08:30:00.000Z","billable":false,)"
            R"("tags":"t","created_at":"2024-05-01T09:00:00.000Z"})");
  // Without billable and tags both are kept; without projectId the project is cleared.
  EXPECT_EQ(ok("update_entry", R"({"id":"00000000-0000-4000-8000-000000000003","description":"c2",)"
                               R"("start":"2024-05-04T08:00:00Z","end":"2024-05-04T08:45:00Z"})"),
            R"({"id":"00000000-0000-4000-8000-000000000003","project_id":null,"description":"c2",)"
            R"("start":"2024-05-04T08:00:00.000Z","end":"2024-05-04T08:45:00.000Z","billable":false,)"
            R"("tags":"t","created_at":"2024-05-01T09:00:00.000Z"})");
  JsonArgs listed = JsonArgs::parse(
      ok("list_entries", R"({"from":"2024-05-01T00:00:00.000Z","to":"2024-05-31T00:00:00.000Z"})"));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["description"], "c2");
  EXPECT_EQ(listed[2]["project_id"], "p1");
  EXPECT_EQ(listed[2]["billable"], true);
  EXPECT_EQ(listed[1]["billable"], false);
  EXPECT_EQ(ok("delete_entry", R"({"id":"00000000-0000-4000-8000-000000000003"})"), "null");
  EXPECT_EQ(ok("list_entries", R"({"from":"2024-05-04T00:00:00.000Z","to":"2024-05-05T00:00:00.000Z"})"), "[]");
}

TEST_F(Calls, ProjectsRulesActivityAndSwitches) {
  EXPECT_EQ(ok("create_project", R"({"input":{"name":" Site ","client":null,"color":"#fff",)"
                                 R"("hourly_rate":80,"budget_hours":10.126,"budget_period":"total","archived":false}})"),
            R"({"id":"00000000-0000-4000-8000-000000000001","name":"Site","client":null,"color":"#fff",)"
            R"("hourly_rate":80.0,"budget_hours":10.13,"budget_period":"total","archived":false,)"
            R"("created_at":"2024-05-01T09:00:00.000Z"})");
  EXPECT_EQ(err("update_project", R"({"id":"nope","input":{"name":"x","color":"#fff"}})"),
            "Query returned no rows");
  EXPECT_EQ(JsonArgs::parse(ok("list_projects", R"({"includeArchived":false})")).size(), 1u);
  EXPECT_EQ(err("list_projects"),
            "invalid args `includeArchived` for command `list_projects`: command list_projects "
            "missing required key includeArchived");

  EXPECT_EQ(ok("create_rule", R"({"matchType":"domain","pattern":" example.org ","projectId":"00000000-0000-4000-8000-000000000001"})"),
            R"({"id":"00000000-0000-4000-8000-000000000002","match_type":"domain","pattern":"example.org",)"
            R"("project_id":"00000000-0000-4000-8000-000000000001","created_at":"2024-05-01T09:00:00.000Z"})");
  EXPECT_EQ(err("create_rule", R"({"matchType":"App","pattern":"x","projectId":"p"})"),
            "match_type must be 'app' or 'domain'");
  EXPECT_EQ(JsonArgs::parse(ok("list_rules", "[]")).size(), 1u);
  EXPECT_EQ(ok("delete_rule", R"({"id":"00000000-0000-4000-8000-000000000002"})"), "null");
  EXPECT_EQ(ok("delete_project", R"({"id":"00000000-0000-4000-8000-000000000001"})"), "null");
  EXPECT_EQ(ok("list_projects", R"({"includeArchived":true})"), "[]");

  t.exec("INSERT INTO activity_segments (id, app, detail, start, end, created_at) VALUES "
         "('s', 'Editor', NULL, '2024-05-01T10:00:00.000Z', '2024-05-01T10:05:00.000Z', '2024-05-01T10:00:00.000Z')");
  EXPECT_EQ(ok("list_activity", R"({"from":"2024-05-01T12:00:00+02:00","to":"2024-05-01T11:00:00Z"})"),
            R"([{"id":"s","app":"Editor","detail":null,"start":"2024-05-01T10:00:00.000Z",)"
            R"("end":"2024-05-01T10:05:00.000Z","created_at":"2024-05-01T10:00:00.000Z"}])");
  EXPECT_EQ(err("list_activity", R"({"from":"today","to":"2024-05-01T11:00:00Z"})").rfind("invalid timestamp 'today': ", 0),
            0u);

  EXPECT_EQ(ok("set_auto_tracking", R"({"enabled":true})"), "null");
  EXPECT_EQ(ok("get_auto_tracking"), "true");
  EXPECT_EQ(ok("set_auto_tracking", R"({"enabled":false})"), "null");
  EXPECT_EQ(ok("get_auto_tracking"), "false");
  EXPECT_EQ(ok("set_browser_detail", R"({"enabled":true})"), "null");
  EXPECT_EQ(ok("get_browser_detail"), "true");
  EXPECT_EQ(t.query_text("SELECT group_concat(key || '=' || value) FROM (SELECT * FROM meta "
                         "WHERE key IN ('auto_tracking', 'browser_detail') ORDER BY key)"),
            "auto_tracking=off,browser_detail=on");
}

}  // namespace
}  // namespace bc
