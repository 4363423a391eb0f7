#include <gtest/gtest.h>

#include <stdexcept>

#include "dispatch/command.h"
#include "util/error.h"

namespace bc {
namespace {

// A table with one command per argument shape, recording whether the
// handler ran, so each test can tell a rejection before the handler from one
// by it.
struct FixedIdle : IdleSource {
  double v = 0;
  double idle_seconds() override { return v; }
};

struct Fixture : ::testing::Test {
  CommandTable table;
  FixedIdle idle;
  AppState app;
  int runs = 0;

  void SetUp() override {
    register_core_commands(table);
    table.add({"start_timer", {}, {{"projectId", ArgType::OptionalText}, {"description", ArgType::Text}},
               [this](AppState&, const Args& a) {
                 ++runs;
                 Json out;
                 out["project"] = json_opt(a.opt_text(0));
                 out["description"] = a.text(1);
                 return out;
               }});
    table.add({"list_projects", {}, {{"includeArchived", ArgType::Bool}},
               [this](AppState&, const Args& a) {
                 ++runs;
                 return Json(a.boolean(0));
               }});
    table.add({"update_entry", {}, {{"id", ArgType::Text}, {"billable", ArgType::OptionalBool}},
               [this](AppState&, const Args& a) {
                 ++runs;
                 return json_opt(a.opt_bool(1));
               }});
    table.add({"list_rules", {SharedHandle::Db}, {}, [this](AppState&, const Args&) {
                 ++runs;
                 return Json::array();
               }});
    table.add({"create_entry", {}, {}, [this](AppState&, const Args&) -> Json {
                 ++runs;
                 throw Error("End time must be at or after the start time.");
               }});
  }

  Answer call(std::string_view name, const char* args_json) {
    JsonArgs args = JsonArgs::parse(args_json);
    auto a = dispatch(table, app, name, {&args, false});
    EXPECT_TRUE(a.has_value()) << name;
    return a.value_or(Answer{});
  }
};

TEST_F(Fixture, NamesMatchExactly) {
  JsonArgs args = JsonArgs::object();
  for (const char* name : {"Start_timer", "start_timer ", " start_timer", "start", "start_timerx", ""}) {
    EXPECT_FALSE(dispatch(table, app, name, {&args, false}).has_value()) << '"' << name << '"';
  }
  EXPECT_EQ(not_found_text("Start_timer"), "Command Start_timer not found");
  EXPECT_EQ(runs, 0);
}

TEST_F(Fixture, RejectsBeforeTheHandlerRuns) {
  struct Case {
    const char* name;
    const char* args;
    const char* text;
  };
  const Case cases[] = {
      {"list_projects", "{}",
       "invalid args `includeArchived` for command `list_projects`: command list_projects missing "
       "required key includeArchived"},
      {"list_projects", R"({"includeArchived":"true"})",
       "invalid args `includeArchived` for command `list_projects`: invalid type: string \"true\", "
       "expected a boolean"},
      {"list_projects", R"({"includeArchived":null})",
       "invalid args `includeArchived` for command `list_projects`: invalid type: null, expected a "
       "boolean"},
      {"list_projects", R"({"includeArchived":1})",
       "invalid args `includeArchived` for command `list_projects`: invalid type: integer 1, "
       "expected a boolean"},
      // The first wrong argument in the row's order is named.
      {"start_timer", R"({"projectId":5})",
       "invalid args `projectId` for command `start_timer`: invalid type: integer 5, expected a "
       "string"},
      {"start_timer", R"(["a","b"])",
       "invalid args `description` for command `start_timer`: command start_timer missing required "
       "key description"},
      {"update_entry", R"({"id":{"x":1}})",
       "invalid args `id` for command `update_entry`: invalid type: a map, expected a string"},
  };
  for (const Case& c : cases) {
    Answer a = call(c.name, c.args);
    EXPECT_FALSE(a.ok) << c.name << ' ' << c.args;
    EXPECT_EQ(a.body, c.text) << c.args;
  }
  EXPECT_EQ(runs, 0);
}

TEST_F(Fixture, OptionalArgumentsAbsentOrNullAlike) {
  EXPECT_EQ(call("start_timer", R"({"description":"x"})").body, R"({"project":null,"description":"x"})");
  EXPECT_EQ(call("start_timer", R"({"projectId":null,"description":""})").body,
            R"({"project":null,"description":""})");
  // A member the row does not name is ignored.
  EXPECT_EQ(call("start_timer", R"({"project_id":"p","description":"x"})").body,
            R"({"project":null,"description":"x"})");
  EXPECT_EQ(call("update_entry", R"({"id":"e"})").body, "null");
  EXPECT_EQ(call("update_entry", R"({"id":"e","billable":false})").body, "false");
}

// Text a writer already made is the answer byte for byte, not parsed again.
TEST_F(Fixture, ReadyMadeTextIsAnsweredAsItIs) {
  table.add({"list_entries", {}, {}, [](AppState&, const Args&) {
               return Reply::text("[{\"a\":1} ]");
             }});
  Answer a = call("list_entries", "{}");
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.body, "[{\"a\":1} ]");
}

TEST_F(Fixture, HandlerErrorsPassUnchanged) {
  Answer a = call("create_entry", "{}");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "End time must be at or after the start time.");
}

TEST_F(Fixture, HandlerThatBreaksOffIsStillAnswered) {
  app.db = std::make_shared<Db>(sqlite::Conn::open_memory());
  table.add({"delete_entry", {SharedHandle::Db}, {}, [this](AppState& a, const Args&) {
               ++runs;
               return a.db->with([](sqlite::Conn&) -> Json { throw std::runtime_error("broke off"); });
             }});
  Answer first = call("delete_entry", "{}");
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.body, "broke off");
  // The handle is poisoned from then on, and later calls say so.
  Answer second = call("delete_entry", "{}");
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.body, kPoisonedLock);
  EXPECT_EQ(runs, 2);
}

TEST_F(Fixture, MissingSharedStateIsRejected) {
  Answer a = call("list_rules", "{}");
  EXPECT_FALSE(a.ok);
  EXPECT_NE(a.body.find("list_rules"), std::string::npos);
  EXPECT_NE(a.body.find("not managed"), std::string::npos);
  EXPECT_EQ(runs, 0);
}

TEST_F(Fixture, RawBytesRejectedForCommandsWithArguments) {
  auto a = dispatch(table, app, "list_projects", {nullptr, true});
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->ok);
  EXPECT_EQ(a->body.rfind("invalid args `includeArchived` for command `list_projects`: ", 0), 0u);
  EXPECT_NE(a->body.find("bytes payload"), std::string::npos);
}

TEST_F(Fixture, CoreCommands) {
  app.auto_tracking = std::make_shared<std::atomic<bool>>(false);
  app.domain_detail = std::make_shared<std::atomic<bool>>(true);
  EXPECT_EQ(call("get_auto_tracking", "[]").body, "false");
  EXPECT_EQ(call("get_browser_detail", "{}").body, "true");

  app.idle = &idle;
  const std::pair<double, const char*> readings[] = {
      {12.5, "12.5"}, {0.0, "0.0"}, {-3.0, "0.0"}, {std::nan(""), "0.0"},
      {std::numeric_limits<double>::infinity(), "0.0"}};
  for (auto [v, text] : readings) {
    idle.v = v;
    EXPECT_EQ(call("get_idle_seconds", "{}").body, text) << v;
  }
}

}  // namespace
}  // namespace bc
