#include "sync/merge.h"

#include <gtest/gtest.h>

#include "support/test_app.h"
#include "time/timestamp.h"
#include "util/json.h"

namespace bc::sync {
namespace {

using test::TestApp;

const std::string T0 = "2024-05-01T10:00:00.000Z";
const std::string T1 = "2024-05-01T10:00:00.001Z";
const std::string T2 = "2024-05-01T10:00:00.002Z";

SProject project(const std::string& id, const std::string& updated, const std::string& name = "Remote") {
  SProject p;
  p.id = id;
  p.name = name;
  p.color = "#000000";
  p.created_at = T0;
  p.updated_at = updated;
  return p;
}

SEntry entry(const std::string& id, const std::string& updated, OptText project_id = std::nullopt) {
  SEntry e;
  e.id = id;
  e.project_id = std::move(project_id);
  e.description = "remote";
  e.start = T0;
  e.created_at = T0;
  e.updated_at = updated;
  return e;
}

SRule rule(const std::string& id, const std::string& pattern, const std::string& project_id,
           const std::string& updated) {
  return {id, "app", pattern, project_id, T0, updated};
}

SyncPayload payload() {
  SyncPayload p;
  p.version = 1;
  p.device = "peer";
  return p;
}

class MergeTest : public ::testing::Test {
 protected:
  void merge(std::vector<SyncPayload> peers) {
    t.db().with([&](sqlite::Conn& c) { merge_payloads(c, peers); });
  }
  void merge(const SyncPayload& p) { merge(std::vector<SyncPayload>{p}); }
  void local_project(const std::string& id, const std::string& updated, const std::string& name = "Local") {
    t.exec("INSERT INTO projects (id, name, color, budget_hours, budget_period, created_at, updated_at) "
           "VALUES ('" + id + "', '" + name + "', '#fff', 5, 'month', '" + T0 + "', '" + updated + "')");
  }
  void local_tomb(const std::string& entity, const std::string& id, const std::string& at) {
    t.exec("INSERT INTO tombstones VALUES ('" + entity + "', '" + id + "', '" + at + "')");
  }
  // Project "p" alone in its tables: a row and/or a tombstone at the times given.
  void local_state(const std::optional<std::string>& row_time,
                   const std::optional<std::string>& tomb_time) {
    t.exec("DELETE FROM projects; DELETE FROM tombstones;");
    if (row_time) local_project("p", *row_time);
    t.exec("DELETE FROM tombstones");
    if (tomb_time) local_tomb("projects", "p", *tomb_time);
  }
  std::optional<std::string> q(const std::string& sql) { return t.query_text(sql); }

  TestApp t;
};

TEST_F(MergeTest, ProjectRecordAgainstLocalState) {
  struct Case {
    const char* name;
    std::optional<std::string> row_time, tomb_time;
    std::string remote_time;
    bool written;
  } cases[] = {
      {"nothing local", std::nullopt, std::nullopt, T1, true},
      {"row older", T0, std::nullopt, T1, true},
      {"row equal, other content: the tie-break picks the remote one", T1, std::nullopt, T1, true},
      {"row newer", T2, std::nullopt, T1, false},
      {"tombstone older", std::nullopt, T0, T1, true},
      {"tombstone equal: deletion wins", std::nullopt, T1, T1, false},
      {"tombstone newer", std::nullopt, T2, T1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local_state(c.row_time, c.tomb_time);
    SyncPayload p = payload();
    p.projects.push_back(project("p", c.remote_time));
    merge(p);
    EXPECT_EQ(q("SELECT name FROM projects WHERE id = 'p'"),
              c.written ? std::optional<std::string>("Remote")
                        : (c.row_time ? std::optional<std::string>("Local") : std::nullopt));
    if (c.written) {
      EXPECT_EQ(q("SELECT updated_at FROM projects WHERE id = 'p'"), c.remote_time) << "writer's time kept";
      EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM tombstones"), 0);
    } else if (c.tomb_time) {
      EXPECT_EQ(q("SELECT deleted_at FROM tombstones WHERE id = 'p'"), c.tomb_time);
    }
  }
}

TEST_F(MergeTest, TombstoneAgainstLocalState) {
  struct Case {
    const char* name;
    std::optional<std::string> row_time, tomb_time;
    std::string remote;
    bool row_left;
    std::optional<std::string> stored;
  } cases[] = {
      {"no row", std::nullopt, std::nullopt, T1, false, T1},
      {"row equal: deleted", T1, std::nullopt, T1, false, T1},
      {"row older: deleted", T0, std::nullopt, T1, false, T1},
      {"row edited after the deletion stays", T2, std::nullopt, T1, true, std::nullopt},
      {"local tombstone later wins", std::nullopt, T2, T1, false, T2},
      {"remote tombstone later wins", std::nullopt, T0, T2, false, T2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local_state(c.row_time, c.tomb_time);
    SyncPayload p = payload();
    p.tombstones.push_back({"projects", "p", c.remote});
    merge(p);
    EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects"), c.row_left ? 1 : 0);
    EXPECT_EQ(q("SELECT deleted_at FROM tombstones WHERE entity = 'projects' AND id = 'p'"), c.stored);
  }
}

TEST_F(MergeTest, TombstoneOfAnotherTableIsIgnored) {
  SyncPayload p = payload();
  p.tombstones.push_back({"invoices", "x", T1});
  p.tombstones.push_back({"projects WHERE 1; --", "x", T1});
  local_project("x", T0);
  merge(p);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM tombstones"), 0);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects"), 1);
}

TEST_F(MergeTest, BudgetPairIsTakenOnlyWhenSent) {
  local_project("a", T0);
  local_project("b", T0);
  SyncPayload p = payload();
  p.projects.push_back(project("a", T1));  // no budget keys
  SProject cleared = project("b", T1);
  cleared.budget_hours.emplace(std::nullopt);  // "budget_hours": null
  p.projects.push_back(cleared);
  SProject fresh = project("c", T1);
  p.projects.push_back(fresh);
  merge(p);
  EXPECT_EQ(q("SELECT budget_hours || ' ' || budget_period FROM projects WHERE id = 'a'"), "5.0 month");
  EXPECT_EQ(q("SELECT COALESCE(budget_hours, 'none') || COALESCE(budget_period, 'none') FROM projects WHERE id = 'b'"),
            "nonenone");
  EXPECT_EQ(q("SELECT COALESCE(budget_hours, 'none') FROM projects WHERE id = 'c'"), "none");
  EXPECT_EQ(q("SELECT name FROM projects WHERE id = 'a'"), "Remote");
}

TEST_F(MergeTest, EntryBillableAndTagsKeptWhenNotSent) {
  t.exec("INSERT INTO time_entries (id, description, start, billable, tags, created_at, updated_at) "
         "VALUES ('e', 'local', '" + T0 + "', 0, 'x,y', '" + T0 + "', '" + T0 + "')");
  SyncPayload p = payload();
  p.entries.push_back(entry("e", T1));
  p.entries.push_back(entry("n", T1));
  SEntry given = entry("g", T1);
  given.billable = false;
  given.tags = "t";
  given.end = T1;
  p.entries.push_back(given);
  merge(p);
  EXPECT_EQ(q("SELECT billable || '|' || tags || '|' || description FROM time_entries WHERE id = 'e'"), "0|x,y|remote");
  EXPECT_EQ(q("SELECT billable || '|' || tags FROM time_entries WHERE id = 'n'"), "1|");
  EXPECT_EQ(q("SELECT billable || '|' || tags || '|' || end FROM time_entries WHERE id = 'g'"), "0|t|" + T1);
}

TEST_F(MergeTest, OrphansAreDetachedAndTheirRulesDeletedWithFreshStamps) {
  SyncPayload p = payload();
  p.entries.push_back(entry("e", T1, "missing"));
  p.rules.push_back(rule("r", "Editor", "missing", T1));
  merge(p);
  EXPECT_EQ(q("SELECT COALESCE(project_id, 'none') FROM time_entries WHERE id = 'e'"), "none");
  EXPECT_GT(*q("SELECT updated_at FROM time_entries WHERE id = 'e'"), T1) << "the detach travels on";
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM assignment_rules"), 0);
  EXPECT_GT(*q("SELECT deleted_at FROM tombstones WHERE entity = 'assignment_rules' AND id = 'r'"), T1);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
  EXPECT_EQ(t.query_int("PRAGMA foreign_keys"), 1);
}

TEST_F(MergeTest, RuleClashKeepsTheNewerOfThePair) {
  struct Case {
    const char* name;
    std::string local_time, remote_time;
    const char* owner;
  } cases[] = {
      {"local newer keeps the pair", T2, T1, "local"},
      {"equal: the tie-break gives the pair to the remote rule", T1, T1, "remote"},
      {"remote newer takes the pair", T0, T1, "remote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.exec("DELETE FROM assignment_rules; DELETE FROM projects; DELETE FROM tombstones;");
    local_project("p", T0);
    t.exec("INSERT INTO assignment_rules VALUES ('local', 'app', 'Editor', 'p', '" + T0 + "', '" +
           c.local_time + "'); DELETE FROM tombstones;");
    SyncPayload p = payload();
    p.rules.push_back(rule("remote", "Editor", "p", c.remote_time));
    merge(p);
    EXPECT_EQ(q("SELECT id FROM assignment_rules"), std::string(c.owner));
    bool remote_won = std::string(c.owner) == "remote";
    EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM tombstones WHERE id = 'local'"), remote_won ? 1 : 0);
    if (remote_won) {
      EXPECT_GT(*q("SELECT deleted_at FROM tombstones WHERE id = 'local'"), T1) << "current time";
    }
  }
}

TEST_F(MergeTest, LaterPeerWinsWhateverTheOrderAndSoDoesATieWinner) {
  for (bool newer_first : {true, false}) {
    t.exec("DELETE FROM projects; DELETE FROM tombstones;");
    SyncPayload a = payload(), b = payload();
    a.projects.push_back(project("p", T2, "newer"));
    b.projects.push_back(project("p", T1, "older"));
    merge(newer_first ? std::vector<SyncPayload>{a, b} : std::vector<SyncPayload>{b, a});
    EXPECT_EQ(q("SELECT name FROM projects"), std::string("newer"));
  }
  for (bool second_first : {true, false}) {
    t.exec("DELETE FROM projects; DELETE FROM tombstones;");
    SyncPayload a = payload(), b = payload();
    a.projects.push_back(project("p", T1, "first"));
    b.projects.push_back(project("p", T1, "second"));
    merge(second_first ? std::vector<SyncPayload>{b, a} : std::vector<SyncPayload>{a, b});
    EXPECT_EQ(q("SELECT name FROM projects"), std::string("second"));
  }
}

// Two installations holding different versions of a record with the same
// change time: each merges the other's, and both end with the same one, the
// writer's time unchanged. The same version on both sides changes nothing.
TEST(MergeTie, EqualTimesSettleOnTheSameVersionEverywhere) {
  SProject p1 = project("p", T1, "Alpha"), p2 = project("p", T1, "Beta");
  p2.hourly_rate = 12.5;
  SEntry e1 = entry("e", T1, std::string("p")), e2 = entry("e", T1, std::string("p"));
  e2.description = "other";
  e1.billable = e2.billable = true;
  e1.tags = e2.tags = "";
  SRule r1 = rule("r", "Editor", "p", T1), r2 = rule("r", "Mail", "p", T1);
  auto of = [](const SProject& p, const SEntry& e, const SRule& r) {
    SyncPayload out = payload();
    out.projects.push_back(p);
    out.entries.push_back(e);
    out.rules.push_back(r);
    return out;
  };
  const SyncPayload one = of(p1, e1, r1), two = of(p2, e2, r2);
  auto state = [](TestApp& t) {
    return *t.query_text("SELECT group_concat(v, '|') FROM ("
                         "SELECT name || hourly_rate || updated_at AS v FROM projects UNION ALL "
                         "SELECT description || updated_at FROM time_entries UNION ALL "
                         "SELECT pattern || updated_at FROM assignment_rules UNION ALL "
                         "SELECT 'tomb ' || id FROM tombstones)");
  };
  auto merge_into = [](TestApp& t, const SyncPayload& p) {
    t.db().with([&](sqlite::Conn& c) { merge_payloads(c, {p}); });
  };
  TestApp a, b;
  merge_into(a, one);
  merge_into(b, two);
  ASSERT_NE(state(a), state(b));
  merge_into(a, two);
  merge_into(b, one);
  EXPECT_EQ(state(a), state(b));
  EXPECT_EQ(a.query_int("SELECT COUNT(*) FROM projects WHERE updated_at = '" + T1 + "'"), 1);
  EXPECT_EQ(a.query_int("SELECT COUNT(*) FROM time_entries WHERE updated_at = '" + T1 + "'"), 1);
  EXPECT_EQ(a.query_int("SELECT COUNT(*) FROM assignment_rules WHERE updated_at = '" + T1 + "'"), 1);

  const std::string settled = state(a);
  merge_into(a, one);
  merge_into(a, two);
  EXPECT_EQ(state(a), settled);
}

TEST_F(MergeTest, RecordsOfLaterTablesSeeRowsWrittenEarlierInThePass) {
  SyncPayload a = payload(), b = payload();
  b.projects.push_back(project("p", T1));
  a.entries.push_back(entry("e", T1, std::string("p")));
  a.rules.push_back(rule("r", "Editor", "p", T1));
  merge({a, b});
  EXPECT_EQ(q("SELECT project_id FROM time_entries WHERE id = 'e'"), "p");
  EXPECT_EQ(q("SELECT updated_at FROM time_entries WHERE id = 'e'"), T1);
  EXPECT_EQ(q("SELECT id FROM assignment_rules"), "r");
}

// One unreadable time keeps a record out; the file's other records are
// still taken.
TEST_F(MergeTest, ARecordWithAnUnreadableTimeIsPassedOver) {
  const std::string bad = "0000-00-00";
  SyncPayload p = payload();
  p.projects.push_back(project("p-ok", T1));
  SProject p_created = project("p-created", T1);
  p_created.created_at = bad;
  SProject p_updated = project("p-updated", bad);
  p.projects.push_back(p_created);
  p.projects.push_back(p_updated);
  p.entries.push_back(entry("e-ok", T1));
  for (const char* field : {"start", "end", "created_at", "updated_at"}) {
    SEntry e = entry(std::string("e-") + field, T1);
    e.end = T1;
    if (std::string(field) == "start") e.start = bad;
    if (std::string(field) == "end") e.end = bad;
    if (std::string(field) == "created_at") e.created_at = "";
    if (std::string(field) == "updated_at") e.updated_at = "zzzz";
    p.entries.push_back(e);
  }
  p.rules.push_back(rule("r-ok", "A", "p-ok", T1));
  SRule r_created = rule("r-created", "B", "p-ok", T1);
  r_created.created_at = bad;
  p.rules.push_back(r_created);
  p.rules.push_back(rule("r-updated", "C", "p-ok", "9999-99-99T00:00:00.000Z"));
  merge(p);
  EXPECT_EQ(q("SELECT group_concat(id) FROM (SELECT id FROM projects WHERE id LIKE 'p-%' ORDER BY id)"), "p-ok");
  EXPECT_EQ(q("SELECT group_concat(id) FROM (SELECT id FROM time_entries ORDER BY id)"), "e-ok");
  EXPECT_EQ(q("SELECT group_concat(id) FROM (SELECT id FROM assignment_rules ORDER BY id)"), "r-ok");

  // Nor does one replace a readable local row.
  SyncPayload later = payload();
  SEntry e = entry("e-ok", T2);
  e.end = bad;
  later.entries.push_back(e);
  merge(later);
  EXPECT_EQ(q("SELECT updated_at FROM time_entries WHERE id = 'e-ok'"), T1);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries WHERE end IS NOT NULL"), 0);
}

// Such a deletion would sort after every real stamp as text: it would
// delete the record everywhere and no later edit could beat it.
TEST_F(MergeTest, ATombstoneWithAnUnreadableTimeIsPassedOver) {
  for (const char* bad : {"zzzz", "~", "9999-99-99", "", "2024-05-01T10:00:00.003"}) {
    SCOPED_TRACE(bad);
    local_state(T1, std::nullopt);
    local_tomb("time_entries", "gone", T0);
    SyncPayload p = payload();
    p.tombstones.push_back({"projects", "p", bad});
    p.tombstones.push_back({"time_entries", "gone", bad});
    p.tombstones.push_back({"assignment_rules", "never-seen", bad});
    merge(p);
    EXPECT_EQ(q("SELECT updated_at FROM projects WHERE id = 'p'"), T1);
    EXPECT_EQ(q("SELECT group_concat(entity || ' ' || id || ' ' || deleted_at) FROM tombstones"),
              "time_entries gone " + T0);
    t.exec("DELETE FROM tombstones");
  }
}

// Times in another form are stored as the commands store their own, so that
// text order stays time order: in the decisions of the merge and after it.
TEST_F(MergeTest, TimesInAnotherFormAreStoredInTheOneTimestampForm) {
  local_project("older", T0);
  local_project("newer", "2024-05-01T10:30:00.000Z");
  SyncPayload p = payload();
  // 10:00:00.001Z written at +02:00 sorts before T0 as text.
  p.projects.push_back(project("older", "2024-05-01T12:00:00.001+02:00", "Taken"));
  // 09:00Z written at -05:00 sorts after 10:30Z as text.
  p.projects.push_back(project("newer", "2024-05-01T04:00:00-05:00", "Dropped"));
  SEntry e = entry("e", "2024-05-01T06:00:00.1234-05:00");
  e.start = "2024-05-01t13:00:00+02:00";
  e.end = "2024-05-01 11:30:00Z";
  e.created_at = "2024-05-01T10:00:00.5+00:00";
  p.entries.push_back(e);
  SRule r = rule("r", "Editor", "older", "2024-05-01T11:00:00+01:00");
  r.created_at = "2024-05-01T11:00:00+01:00";
  p.rules.push_back(r);
  local_project("deleted-later", "2024-05-01T10:30:00.000Z");
  p.tombstones.push_back({"projects", "deleted-later", "2024-05-01T06:00:00-05:00"});
  p.tombstones.push_back({"time_entries", "no-row", "2024-05-01T12:00:00+02:00"});
  merge(p);

  EXPECT_EQ(q("SELECT name || ' ' || updated_at FROM projects WHERE id = 'older'"),
            "Taken 2024-05-01T10:00:00.001Z");
  EXPECT_EQ(q("SELECT name FROM projects WHERE id = 'newer'"), "Local");
  EXPECT_EQ(q("SELECT start || ' ' || end || ' ' || created_at || ' ' || updated_at FROM time_entries"),
            "2024-05-01T11:00:00.000Z 2024-05-01T11:30:00.000Z 2024-05-01T10:00:00.500Z "
            "2024-05-01T11:00:00.123Z");
  EXPECT_EQ(q("SELECT created_at || ' ' || updated_at FROM assignment_rules"),
            "2024-05-01T10:00:00.000Z 2024-05-01T10:00:00.000Z");
  // Deleted at 11:00Z, edited at 10:30Z: the deletion wins.
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects WHERE id = 'deleted-later'"), 0);
  EXPECT_EQ(q("SELECT group_concat(id || ' ' || deleted_at) FROM (SELECT * FROM tombstones ORDER BY id)"),
            "deleted-later 2024-05-01T11:00:00.000Z,no-row 2024-05-01T10:00:00.000Z");
}

// A running entry that arrived with its start in another form is stopped at
// the later of its start and now, compared as times, wherever now falls.
TEST_F(MergeTest, ARunningEntryThatArrivedInAnotherFormStopsAfterItsStart) {
  // The clock reads 2024-05-01T09:00:00.000Z.
  for (const char* start : {"2024-05-01T06:30:00-05:00", "2024-05-01T03:30:00.250-05:00"}) {
    SCOPED_TRACE(start);
    t.exec("DELETE FROM time_entries; DELETE FROM tombstones;");
    SyncPayload p = payload();
    SEntry e = entry("running", T1);
    e.start = start;
    p.entries.push_back(e);
    merge(p);
    Answer a = t.call("stop_timer", R"({"id":"running"})");
    ASSERT_TRUE(a.ok) << a.body;
    Json stopped = Json::parse(a.body);
    ASSERT_TRUE(stopped["end"].is_string()) << a.body;
    EXPECT_GE(parse_instant(stopped["end"].get<std::string>()), parse_instant(start)) << a.body;
    EXPECT_EQ(stopped["start"].get<std::string>(), canon_ts(start));
  }
}

TEST_F(MergeTest, AFailureLeavesNoPartialMergeAndForeignKeysOn) {
  t.exec("CREATE TRIGGER boom BEFORE INSERT ON time_entries WHEN NEW.description = 'boom' "
         "BEGIN SELECT RAISE(ABORT, 'boom'); END;");
  SyncPayload p = payload();
  p.projects.push_back(project("p", T1));
  SEntry bad = entry("e", T1);
  bad.description = "boom";
  p.entries.push_back(bad);
  try {
    merge(p);
    FAIL() << "merge went through";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "boom");
  }
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects"), 0);
  EXPECT_EQ(t.query_int("PRAGMA foreign_keys"), 1);
}

TEST_F(MergeTest, ShouldApplyAnswersByTombstoneThenRow) {
  local_project("p", T1);
  local_tomb("time_entries", "e", T1);
  t.db().with([&](sqlite::Conn& c) {
    EXPECT_FALSE(should_apply(c, "projects", "p", T1));
    EXPECT_TRUE(should_apply(c, "projects", "p", T2));
    EXPECT_FALSE(should_apply(c, "time_entries", "e", T1));
    EXPECT_TRUE(should_apply(c, "time_entries", "e", T2));
    EXPECT_TRUE(should_apply(c, "assignment_rules", "new", T0));
    EXPECT_THROW(should_apply(c, "meta", "x", T0), Error);
  });
}

}  // namespace
}  // namespace bc::sync
