#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/projects.h"
#include "commands/rules.h"
#include "support/test_app.h"
#include "tracking_fixtures.h"
#include "util/error.h"

namespace bc::commands {
namespace {

using test::TestApp;

struct Projects : ::testing::Test {
  TestApp t;
  Project create(const std::string& name, bool archived = false) {
    ProjectInput in;
    in.name = name;
    in.color = "#123456";
    in.archived = archived;
    return create_project(t.db(), t.clock, t.ids, in);
  }
  static std::vector<std::string> names(const std::vector<Project>& ps) {
    std::vector<std::string> out;
    for (const Project& p : ps) out.push_back(p.name);
    return out;
  }
};

TEST(NormBudget, Cases) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    OptNum hours;
    OptText period;
    OptNum want_hours;
    OptText want_period;
  };
  const Case cases[] = {
      {10.126, std::string("total"), 10.13, std::string("total")},
      {7.999, std::nullopt, 8.0, std::string("month")},
      {40, std::string("Total"), 40.0, std::string("month")},
      {40, std::string(" total"), 40.0, std::string("month")},
      {2.5, std::string(""), 2.5, std::string("month")},
      {0.004, std::string("total"), 0.0, std::string("total")},
      {0.004, std::nullopt, 0.0, std::string("month")},
      {0, std::string("total"), std::nullopt, std::nullopt},
      {-3, std::string("total"), std::nullopt, std::nullopt},
      {std::nullopt, std::string("total"), std::nullopt, std::nullopt},
      {std::nan(""), std::string("month"), std::nullopt, std::nullopt},
      {inf, std::string("month"), std::nullopt, std::nullopt},
      {std::numeric_limits<double>::max(), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Budget b = norm_budget(c.hours, c.period);
    EXPECT_EQ(b.hours, c.want_hours) << c.hours.value_or(-1);
    EXPECT_EQ(b.period, c.want_period) << c.hours.value_or(-1);
  }
}

TEST_F(Projects, CreateStoresTheInputWithATrimmedName) {
  ProjectInput in;
  in.name = "  Website  ";
  in.client = "  ACME  ";
  in.color = "#ABC";
  in.hourly_rate = -5;
  in.budget_hours = 12.345;
  in.budget_period = "total";
  Project p = create_project(t.db(), t.clock, t.ids, in);
  EXPECT_EQ(p, (Project{test::SequentialIds::nth(1), "Website", std::string("  ACME  "), "#ABC", -5.0,
                        12.35, std::string("total"), false, "2024-05-01T09:00:00.000Z"}));
  EXPECT_EQ(t.db().with([&](sqlite::Conn& c) { return fetch_project(c, p.id); }), p);
}

// A colour is drawn as a CSS and SVG value: one naming an address would make
// the window fetch it.
TEST_F(Projects, OnlyHexColorsAreStored) {
  Project p = create("Kept");
  const std::string kept_color = p.color;
  struct Case {
    const char* color;
    bool ok;
  } cases[] = {
      {"#abc", true}, {"#A1B2C3", true}, {"#000000", true},
      {"", false}, {"abc", false}, {"#ab", false}, {"#abcd", false}, {"#abcdefa", false},
      {"#abcdeg", false}, {"url(http://example.com/x)", false}, {"red", false},
      {"#abc;background:url(x)", false}, {" #abc", false}, {"#abc ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(is_hex_color(c.color), c.ok);
    ProjectInput in;
    in.name = "New";
    in.color = c.color;
    const int64_t before = t.query_int("SELECT COUNT(*) FROM projects");
    if (c.ok) {
      EXPECT_EQ(create_project(t.db(), t.clock, t.ids, in).color, c.color);
      EXPECT_EQ(update_project(t.db(), p.id, in).color, c.color);
      in.color = kept_color;
      update_project(t.db(), p.id, in);
      continue;
    }
    try {
      create_project(t.db(), t.clock, t.ids, in);
      ADD_FAILURE() << "created";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), kBadColor);
    }
    EXPECT_THROW(update_project(t.db(), p.id, in), Error);
    EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects"), before);
    EXPECT_EQ(t.query_text("SELECT color FROM projects WHERE id = '" + p.id + "'"), kept_color);
  }
}

TEST_F(Projects, ListOrdersByNameWithArchivedLast) {
  create("Beta");
  create("alpha");
  create("Aardvark", true);
  create("zulu", true);
  EXPECT_EQ(names(list_projects(t.db(), false)), (std::vector<std::string>{"alpha", "Beta"}));
  EXPECT_EQ(names(list_projects(t.db(), true)),
            (std::vector<std::string>{"alpha", "Beta", "Aardvark", "zulu"}));
}

TEST_F(Projects, UpdateReplacesFieldsAndKeepsIdentity) {
  Project p = create("Old");
  t.clock.advance(std::chrono::hours(1));
  ProjectInput in;
  in.name = " New ";
  in.color = "#000000";
  in.budget_hours = 3;
  in.archived = true;
  Project u = update_project(t.db(), p.id, in);
  EXPECT_EQ(u, (Project{p.id, "New", std::nullopt, "#000000", std::nullopt, 3.0, std::string("month"),
                        true, p.created_at}));
  // An absent archived restores the project.
  in.archived.reset();
  EXPECT_FALSE(update_project(t.db(), p.id, in).archived);
}

TEST_F(Projects, UpdateOfAnUnknownIdCreatesNothing) {
  ProjectInput in;
  in.name = "x";
  in.color = "#123456";
  try {
    update_project(t.db(), "nope", in);
    FAIL() << "updated";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), kNoRows);
  }
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects"), 0);
}

TEST_F(Projects, DeleteDetachesEntriesAndRemovesRules) {
  Project p = create("Gone");
  test::add_entry(t, "e1", "2024-05-01T07:00:00.000Z", "2024-05-01T08:00:00.000Z");
  t.exec("UPDATE time_entries SET project_id = '" + p.id + "', updated_at = 'old'");
  AssignmentRule r1 = create_rule(t.db(), t.clock, t.ids, "app", "Editor", p.id);
  AssignmentRule r2 = create_rule(t.db(), t.clock, t.ids, "domain", "example.org", p.id);

  delete_project(t.db(), p.id);
  delete_project(t.db(), "never-was");

  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries WHERE id = 'e1' AND project_id IS NULL"), 1);
  EXPECT_NE(t.query_text("SELECT updated_at FROM time_entries WHERE id = 'e1'"), "old");
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM assignment_rules"), 0);
  EXPECT_EQ(t.query_text("SELECT group_concat(entity || ':' || id, ' ') FROM "
                         "(SELECT * FROM tombstones ORDER BY entity, id)"),
            "assignment_rules:" + std::min(r1.id, r2.id) + " assignment_rules:" +
                std::max(r1.id, r2.id) + " projects:" + p.id);
}

TEST_F(Projects, DamagedArchivedFlagFailsTheList) {
  t.exec("INSERT INTO projects (id, name, color, archived, created_at) VALUES ('p', 'n', 'c', 'yes', 't')");
  try {
    list_projects(t.db(), true);
    FAIL() << "listed";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Invalid column type Text at index: 7, name: archived");
  }
}

}  // namespace
}  // namespace bc::commands
