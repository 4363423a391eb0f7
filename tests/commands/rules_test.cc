#include <gtest/gtest.h>

#include "commands/rules.h"
#include "support/test_app.h"
#include "tracking_fixtures.h"
#include "util/error.h"

namespace bc::commands {
namespace {

using test::TestApp;

struct Rules : ::testing::Test {
  TestApp t;
  void SetUp() override {
    test::add_project(t, "p1");
    test::add_project(t, "p2");
  }
  AssignmentRule create(const std::string& type, const std::string& pattern,
                        const std::string& project = "p1") {
    return create_rule(t.db(), t.clock, t.ids, type, pattern, project);
  }
  std::string failure(const std::string& type, const std::string& pattern,
                      const std::string& project = "p1") {
    try {
      create(type, pattern, project);
    } catch (const Error& e) {
      return e.what();
    }
    return "(no failure)";
  }
};

TEST_F(Rules, ArgumentChecksComeFirstAndWriteNothing) {
  t.poison_db();
  EXPECT_EQ(failure("App", "Editor"), kBadMatchType);
  EXPECT_EQ(failure("app ", "Editor"), kBadMatchType);
  EXPECT_EQ(failure("", "Editor"), kBadMatchType);
  EXPECT_EQ(failure("domain", " \t\u3000"), kPatternRequired);
  EXPECT_EQ(failure("domain", "example.org"), kPoisonedLock);
}

TEST_F(Rules, SamePairMovesTheRuleToTheNewProject) {
  AssignmentRule first = create("domain", "example.org", "p1");
  t.clock.advance(std::chrono::minutes(3));
  AssignmentRule second = create("domain", "example.org", "p2");
  EXPECT_EQ(second.id, first.id);
  EXPECT_EQ(second.created_at, first.created_at);
  EXPECT_EQ(second.project_id, "p2");
  EXPECT_EQ(list_rules(t.db()), std::vector<AssignmentRule>{second});
  // The same pattern under the other match type is another rule.
  EXPECT_NE(create("app", "example.org").id, first.id);
}

TEST_F(Rules, PatternIsStoredTrimmedAndMatchedTrimmed) {
  AssignmentRule padded = create("app", "  Code Editor \n");
  EXPECT_EQ(padded.pattern, "Code Editor");
  EXPECT_EQ(padded.match_type, "app");
  EXPECT_EQ(create("app", "Code Editor", "p2").id, padded.id);
  // Case is kept and matters.
  EXPECT_NE(create("app", "code editor").id, padded.id);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM assignment_rules"), 2);
}

TEST_F(Rules, UnknownProjectIsRefused) {
  EXPECT_EQ(failure("app", "Editor", "nope"), "FOREIGN KEY constraint failed");
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM assignment_rules"), 0);
}

TEST_F(Rules, ListNewestFirstAndDelete) {
  AssignmentRule a = create("app", "A");
  t.clock.advance(std::chrono::seconds(1));
  AssignmentRule b = create("app", "B");
  EXPECT_EQ(list_rules(t.db()), (std::vector<AssignmentRule>{b, a}));
  delete_rule(t.db(), a.id);
  delete_rule(t.db(), "never-was");
  EXPECT_EQ(list_rules(t.db()), std::vector<AssignmentRule>{b});
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM tombstones WHERE entity = 'assignment_rules'"), 1);
}

}  // namespace
}  // namespace bc::commands
