#include <gtest/gtest.h>

#include "commands/entries.h"
#include "commands/timer.h"
#include "support/test_app.h"
#include "time/timestamp.h"
#include "tracking_fixtures.h"
#include "util/error.h"

namespace bc::commands {
namespace {

using test::TestApp;

// The clock reads 2024-05-01T09:00:00.000Z unless a test moves it.
constexpr const char* kNow = "2024-05-01T09:00:00.000Z";

struct Entries : ::testing::Test {
  TestApp t;

  TimeEntry create(const std::string& start, const OptText& end, std::optional<bool> billable = {},
                   const OptText& tags = {}) {
    return create_entry(t.db(), t.clock, t.ids, {std::nullopt, " d ", start, end, billable, tags});
  }
  TimeEntry update(const std::string& id, EntryFields f) {
    return update_entry(t.db(), t.clock, id, std::move(f));
  }
  // The text an expected failure throws.
  template <class F>
  std::string failure(F&& f) {
    try {
      f();
    } catch (const Error& e) {
      return e.what();
    }
    return "(no failure)";
  }
};

TEST_F(Entries, RunningEntryStoredInUtcAndOthersEndedAtNow) {
  test::add_entry(t, "old", "2024-05-01T07:00:00.000Z");
  TimeEntry e = create("2024-05-01T10:00:00+02:00", std::nullopt);
  EXPECT_EQ(e.start, "2024-05-01T08:00:00.000Z");
  EXPECT_FALSE(e.end);
  EXPECT_EQ(e.description, "d");
  EXPECT_EQ(e.created_at, kNow);
  // Ended at the command's now, not at the new entry's start.
  EXPECT_EQ(test::entry_end(t, "old"), kNow);
  EXPECT_EQ(test::running_count(t), 1);
}

TEST_F(Entries, FinishedEntryLeavesTheRunningOneAlone) {
  test::add_entry(t, "old", "2024-05-01T07:00:00.000Z");
  create("2024-04-01T08:00:00Z", std::string("2024-04-01T09:00:00Z"));
  EXPECT_FALSE(test::entry_end(t, "old"));
}

TEST_F(Entries, TimesAreCanonicalAndCutToMilliseconds) {
  TimeEntry e = create("2024-05-01T08:00:00.1234Z", std::string("2024-05-01T08:00:00.9999+00:00"));
  EXPECT_EQ(e.start, "2024-05-01T08:00:00.123Z");
  EXPECT_EQ(e.end, "2024-05-01T08:00:00.999Z");
}

TEST_F(Entries, IntervalChecks) {
  EXPECT_EQ(create("2024-05-01T08:00:00Z", std::string("2024-05-01T10:00:00+02:00")).end,
            "2024-05-01T08:00:00.000Z");
  test::add_entry(t, "running", "2024-05-01T07:00:00.000Z");
  const int64_t before = test::entry_count(t);

  struct Case {
    std::string start;
    OptText end;
    std::string text;
  };
  const Case cases[] = {
      {"2024-05-01T08:00:00.001Z", std::string("2024-05-01T08:00:00.000Z"), kEndBeforeStart},
      {"yesterday", std::nullopt, "invalid timestamp 'yesterday': "},
      {"2024-05-01T08:00:00Z", std::string("soon"), "invalid timestamp 'soon': "},
      {"2024-05-01T08:00:00", std::nullopt, "invalid timestamp '2024-05-01T08:00:00': "},
  };
  for (const Case& c : cases) {
    std::string got = failure([&] { create(c.start, c.end); });
    EXPECT_EQ(got.substr(0, c.text.size()), c.text) << c.start;
    got = failure([&] { update("running", {std::nullopt, "x", c.start, c.end, {}, {}}); });
    EXPECT_EQ(got.substr(0, c.text.size()), c.text) << c.start;
  }
  EXPECT_EQ(test::entry_count(t), before);
  EXPECT_FALSE(test::entry_end(t, "running"));
}

TEST_F(Entries, TimestampChecksComeBeforeTheLock) {
  t.poison_db();
  EXPECT_EQ(failure([&] { create("yesterday", std::nullopt); }).rfind("invalid timestamp", 0), 0u);
  EXPECT_EQ(failure([&] { create("2024-05-01T08:00:00Z", std::nullopt); }), kPoisonedLock);
}

TEST_F(Entries, BillableAndTagDefaults) {
  TimeEntry plain = create("2024-05-01T08:00:00Z", std::string("2024-05-01T08:30:00Z"));
  EXPECT_TRUE(plain.billable);
  EXPECT_EQ(plain.tags, "");
  EXPECT_EQ(t.query_int("SELECT billable FROM time_entries WHERE id = '" + plain.id + "'"), 1);

  TimeEntry tagged = create("2024-05-01T08:00:00Z", std::string("2024-05-01T08:30:00Z"), false,
                            std::string(" #Client, client ,deep "));
  EXPECT_FALSE(tagged.billable);
  EXPECT_EQ(tagged.tags, "Client,deep");
}

TEST_F(Entries, UnknownProjectFailsAndKeepsTheRunningEntry) {
  test::add_entry(t, "running", "2024-05-01T07:00:00.000Z");
  std::string got = failure([&] {
    create_entry(t.db(), t.clock, t.ids, {std::string("nope"), "", "2024-05-01T08:00:00Z", {}, {}, {}});
  });
  EXPECT_EQ(got, "FOREIGN KEY constraint failed");
  EXPECT_FALSE(test::entry_end(t, "running"));
  EXPECT_EQ(test::entry_count(t), 1);
}

TEST_F(Entries, BatchIsAllOrNothing) {
  auto item = [](std::string start, std::string end) {
    return NewEntry{std::nullopt, " batch ", std::move(start), std::move(end), std::nullopt,
                    std::string("#x,X")};
  };
  test::add_entry(t, "running", "2024-05-01T07:00:00.000Z");

  std::vector<NewEntry> bad = {item("2024-04-01T08:00:00Z", "2024-04-01T09:00:00Z"),
                               item("2024-04-02T09:00:00Z", "2024-04-02T08:59:59.999Z"),
                               item("2024-04-03T08:00:00Z", "2024-04-03T09:00:00Z")};
  EXPECT_EQ(failure([&] { create_entries(t.db(), t.clock, t.ids, bad); }), kEndBeforeStart);
  bad[1] = item("2024-04-02T09:00:00Z", "later");
  EXPECT_EQ(failure([&] { create_entries(t.db(), t.clock, t.ids, bad); }).rfind("invalid timestamp 'later': ", 0),
            0u);
  EXPECT_EQ(test::entry_count(t), 1);

  EXPECT_EQ(create_entries(t.db(), t.clock, t.ids, {}), 0u);

  std::vector<NewEntry> good = {item("2024-04-01T10:00:00+02:00", "2024-04-01T09:00:00Z"),
                                item("2024-04-02T08:00:00Z", "2024-04-02T08:00:00Z")};
  good[1].billable = false;
  good[1].tags.reset();
  EXPECT_EQ(create_entries(t.db(), t.clock, t.ids, good), 2u);
  auto listed = list_entries(t.db(), "2024-04-01T00:00:00.000Z", "2024-04-30T00:00:00.000Z");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1].start, "2024-04-01T08:00:00.000Z");
  EXPECT_EQ(listed[1].description, "batch");
  EXPECT_EQ(listed[1].tags, "x");
  EXPECT_TRUE(listed[1].billable);
  EXPECT_FALSE(listed[0].billable);
  EXPECT_EQ(listed[0].tags, "");
  for (const TimeEntry& e : listed) EXPECT_EQ(e.created_at, kNow);
  // A batch never ends the running entry.
  EXPECT_FALSE(test::entry_end(t, "running"));
}

// Large batches go to the database many rows to a statement: every item
// must come out whole, in order, and stamped, whatever statement it was in.
TEST_F(Entries, LargeBatchStoresEveryItemInOrder) {
  test::add_project(t, "p1");
  constexpr int kItems = 9'001;  // more than two statements' worth
  std::vector<NewEntry> items;
  const TimePoint t0 = parse_rfc3339("2023-01-01T00:00:00Z");
  for (int i = 0; i < kItems; ++i) {
    TimePoint s = t0 + std::chrono::minutes(10) * i;
    items.push_back({i % 2 ? OptText("p1") : OptText(), " n" + std::to_string(i) + " ",
                     format_ts(s), format_ts(s + std::chrono::minutes(5)),
                     std::optional<bool>(i % 3 != 0), std::string("#t") + std::to_string(i % 4)});
  }
  const uint64_t first_id = t.ids.issued() + 1;
  ASSERT_EQ(create_entries(t.db(), t.clock, t.ids, items), uint64_t(kItems));
  EXPECT_EQ(test::entry_count(t), kItems);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries WHERE updated_at IS NULL"), 0);
  // Ids were drawn one an item, in item order, and rows stored in that order.
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries a JOIN time_entries b "
                        "ON b.rowid = a.rowid + 1 WHERE b.start <= a.start"),
            0);
  for (int i : {0, 1, 3999, 4000, 4001, 8000, kItems - 1}) {
    SCOPED_TRACE(i);
    const std::string where = " FROM time_entries WHERE id = '" + test::SequentialIds::nth(first_id + uint64_t(i)) + "'";
    TimePoint s = t0 + std::chrono::minutes(10) * i;
    EXPECT_EQ(t.query_text("SELECT start" + where), format_ts(s));
    EXPECT_EQ(t.query_text("SELECT end" + where), format_ts(s + std::chrono::minutes(5)));
    EXPECT_EQ(t.query_text("SELECT description" + where), "n" + std::to_string(i));
    EXPECT_EQ(t.query_text("SELECT project_id" + where), i % 2 ? OptText("p1") : OptText());
    EXPECT_EQ(t.query_int("SELECT billable" + where), i % 3 != 0 ? 1 : 0);
    EXPECT_EQ(t.query_text("SELECT tags" + where), "t" + std::to_string(i % 4));
    EXPECT_EQ(t.query_text("SELECT created_at" + where), kNow);
  }
}

// A batch's rows are stamped as the insert trigger stamps any row: now, or
// for an id that was deleted before, past its tombstone, never before it.
TEST_F(Entries, BatchRowsAreStampedPastTheirTombstones) {
  constexpr int kItems = 3'700;
  std::vector<NewEntry> items;
  const TimePoint t0 = parse_rfc3339("2023-01-01T00:00:00Z");
  for (int i = 0; i < kItems; ++i) {
    TimePoint s = t0 + std::chrono::minutes(10) * i;
    items.push_back({std::nullopt, "", format_ts(s), format_ts(s + std::chrono::minutes(5)), {}, {}});
  }
  const uint64_t first_id = t.ids.issued() + 1;
  const std::string id = "SELECT updated_at FROM time_entries WHERE id = '";
  struct Returning {
    int item;
    std::string deleted_at, stamp;
  };
  const Returning returning[] = {{0, "2999-01-01T00:00:00.000Z", "2999-01-01T00:00:00.001Z"},
                                 {1, "2999-06-30T23:59:59.999Z", "2999-07-01T00:00:00.000Z"},
                                 {2000, "2998-01-01T00:00:00.000Z", "2998-01-01T00:00:00.001Z"},
                                 {kItems - 1, "2997-01-01T00:00:00.000Z", "2997-01-01T00:00:00.001Z"}};
  for (const Returning& r : returning)
    t.exec("INSERT INTO tombstones (entity, id, deleted_at) VALUES ('time_entries', '" +
           test::SequentialIds::nth(first_id + uint64_t(r.item)) + "', '" + r.deleted_at + "')");
  const std::string before = t.query_text("SELECT strftime('%Y-%m-%dT%H:%M:%fZ','now')").value();
  ASSERT_EQ(create_entries(t.db(), t.clock, t.ids, items), uint64_t(kItems));
  const std::string after = t.query_text("SELECT strftime('%Y-%m-%dT%H:%M:%fZ','now')").value();
  for (const Returning& r : returning) {
    SCOPED_TRACE(r.item);
    EXPECT_EQ(t.query_text(id + test::SequentialIds::nth(first_id + uint64_t(r.item)) + "'"), r.stamp);
  }
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries WHERE updated_at < '" + before +
                        "' OR (updated_at > '" + after + "' AND updated_at < '2997')"),
            0);
}

// Wherever the bad item falls, nothing of the batch stays, and the failure
// is the first one in item order: an earlier item the database refuses
// fails before a later item whose times are wrong.
TEST_F(Entries, LargeBatchFailsWholeAtItsFirstBadItem) {
  auto items = [](int n) {
    std::vector<NewEntry> v;
    const TimePoint t0 = parse_rfc3339("2023-01-01T00:00:00Z");
    for (int i = 0; i < n; ++i) {
      TimePoint s = t0 + std::chrono::minutes(10) * i;
      v.push_back({std::nullopt, "", format_ts(s), format_ts(s + std::chrono::minutes(5)), {}, {}});
    }
    return v;
  };
  struct Case {
    int unknown_project;  // item given a project that does not exist, or -1
    int bad_time;         // item whose end is before its start, or -1
    std::string error;
  };
  const Case cases[] = {
      {-1, 0, kEndBeforeStart},
      {-1, 4000, kEndBeforeStart},
      {-1, 8999, kEndBeforeStart},
      {8999, -1, "FOREIGN KEY constraint failed"},
      {10, 11, "FOREIGN KEY constraint failed"},
      {3999, 4000, "FOREIGN KEY constraint failed"},
      {4001, 20, kEndBeforeStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unknown_project) + " " + std::to_string(c.bad_time));
    std::vector<NewEntry> v = items(9'000);
    if (c.unknown_project >= 0) v[size_t(c.unknown_project)].project_id = "nope";
    if (c.bad_time >= 0) std::swap(v[size_t(c.bad_time)].start, v[size_t(c.bad_time)].end);
    EXPECT_EQ(failure([&] { create_entries(t.db(), t.clock, t.ids, v); }), c.error);
    EXPECT_EQ(test::entry_count(t), 0);
  }
  // The connection is left fit for the next batch.
  EXPECT_EQ(create_entries(t.db(), t.clock, t.ids, items(3)), 3u);
}

TEST_F(Entries, UpdateKeepsOrClearsOptionalFields) {
  test::add_project(t, "p1");
  TimeEntry e = create_entry(t.db(), t.clock, t.ids,
                             {std::string("p1"), "x", "2024-05-01T08:00:00Z",
                              std::string("2024-05-01T08:30:00Z"), false, std::string("a,b")});

  TimeEntry kept = update(e.id, {std::string("p1"), "  y ", "2024-05-01T07:00:00Z",
                                 std::string("2024-05-01T08:00:00Z"), {}, {}});
  EXPECT_EQ(kept.description, "y");
  EXPECT_EQ(kept.start, "2024-05-01T07:00:00.000Z");
  EXPECT_FALSE(kept.billable);
  EXPECT_EQ(kept.tags, "a,b");
  EXPECT_EQ(kept.created_at, e.created_at);

  TimeEntry cleared = update(e.id, {std::nullopt, "y", "2024-05-01T07:00:00Z",
                                    std::string("2024-05-01T08:00:00Z"), true, std::string("")});
  EXPECT_FALSE(cleared.project_id);
  EXPECT_TRUE(cleared.billable);
  EXPECT_EQ(cleared.tags, "");
}

TEST_F(Entries, UpdateToRunningEndsTheOthersAtNow) {
  test::add_entry(t, "running", "2024-05-01T07:00:00.000Z");
  test::add_entry(t, "done", "2024-05-01T05:00:00.000Z", "2024-05-01T06:00:00.000Z");
  t.clock.advance(std::chrono::minutes(5));
  TimeEntry e = update("done", {std::nullopt, "", "2024-05-01T05:00:00Z", std::nullopt, {}, {}});
  EXPECT_FALSE(e.end);
  EXPECT_EQ(test::entry_end(t, "running"), "2024-05-01T09:05:00.000Z");
  EXPECT_EQ(test::running_count(t), 1);
  // Editing the running entry itself as running leaves it running.
  update("done", {std::nullopt, "again", "2024-05-01T05:00:00Z", std::nullopt, {}, {}});
  EXPECT_EQ(test::running_count(t), 1);
  EXPECT_FALSE(test::entry_end(t, "done"));
}

TEST_F(Entries, RunningEntriesThatStartLaterEndAtTheirStart) {
  // Creating or editing an entry as running ends the others at now, but
  // never before they start.
  test::add_entry(t, "future", "2024-05-01T11:00:00.000Z");
  create("2024-05-01T08:00:00Z", std::nullopt);
  EXPECT_EQ(test::entry_end(t, "future"), "2024-05-01T11:00:00.000Z");

  test::add_entry(t, "later", "2024-05-01T12:00:00.000Z");
  test::add_entry(t, "done", "2024-05-01T05:00:00.000Z", "2024-05-01T06:00:00.000Z");
  update("done", {std::nullopt, "", "2024-05-01T05:00:00Z", std::nullopt, {}, {}});
  EXPECT_EQ(test::entry_end(t, "later"), "2024-05-01T12:00:00.000Z");
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries WHERE end < start"), 0);
  EXPECT_EQ(test::running_count(t), 1);
}

TEST_F(Entries, UpdateOfAnUnknownIdChangesNothing) {
  test::add_entry(t, "running", "2024-05-01T07:00:00.000Z");
  const std::string before = t.query_text("SELECT group_concat(id || updated_at) FROM time_entries").value();
  for (OptText end : {OptText(), OptText("2024-05-01T08:00:00Z")}) {
    EXPECT_EQ(failure([&] { update("nope", {std::nullopt, "", "2024-05-01T07:30:00Z", end, {}, {}}); }),
              kNoRows);
  }
  EXPECT_FALSE(test::entry_end(t, "running"));
  EXPECT_EQ(test::entry_count(t), 1);
  EXPECT_EQ(t.query_text("SELECT group_concat(id || updated_at) FROM time_entries").value(), before);
}

TEST_F(Entries, ListBoundsAreInclusiveOnStart) {
  test::add_entry(t, "before", "2024-04-30T23:59:59.999Z", "2024-05-01T01:00:00.000Z");
  test::add_entry(t, "at-from", "2024-05-01T00:00:00.000Z", "2024-05-01T01:00:00.000Z");
  test::add_entry(t, "inside", "2024-05-10T12:00:00.000Z", "2024-05-10T13:00:00.000Z");
  test::add_entry(t, "at-to", "2024-05-31T23:59:59.999Z");
  test::add_entry(t, "after", "2024-06-01T00:00:00.000Z", "2024-06-01T01:00:00.000Z");
  auto listed = list_entries(t.db(), "2024-05-01T00:00:00.000Z", "2024-05-31T23:59:59.999Z");
  std::vector<std::string> ids;
  for (const TimeEntry& e : listed) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"at-to", "inside", "at-from"}));
}

TEST_F(Entries, ListBoundsWithAnOffsetAreTheSameInstants) {
  test::add_entry(t, "a", "2024-05-01T07:59:59.999Z", "2024-05-01T09:00:00.000Z");
  test::add_entry(t, "b", "2024-05-01T08:00:00.000Z", "2024-05-01T09:00:00.000Z");
  test::add_entry(t, "c", "2024-05-01T08:45:00.000Z", "2024-05-01T09:00:00.000Z");
  test::add_entry(t, "d", "2024-05-01T08:45:00.001Z", "2024-05-01T09:00:00.000Z");
  std::vector<std::string> ids;
  for (const TimeEntry& e : list_entries(t.db(), "2024-05-01T10:00:00+02:00", "2024-05-01T10:45:00+02:00"))
    ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(failure([&] { list_entries(t.db(), "yesterday", "2024-05-01T10:45:00Z"); }).rfind(
                "invalid timestamp 'yesterday': ", 0),
            0u);
}

TEST_F(Entries, DamagedRowFailsTheList) {
  test::add_entry(t, "ok", "2024-05-02T00:00:00.000Z", "2024-05-02T01:00:00.000Z");
  t.exec("INSERT INTO time_entries (id, description, start, end, billable, created_at) "
         "VALUES ('bad', '', '2024-05-01T00:00:00.000Z', NULL, 1.5, 'x')");
  EXPECT_EQ(failure([&] { list_entries(t.db(), "2024-05-01T00:00:00.000Z", "2024-05-03T00:00:00.000Z"); }),
            "Invalid column type Real at index: 5, name: billable");
}

TEST_F(Entries, DeleteLeavesATombstoneAndIgnoresUnknownIds) {
  test::add_entry(t, "gone", "2024-05-01T07:00:00.000Z", "2024-05-01T08:00:00.000Z");
  delete_entry(t.db(), "gone");
  delete_entry(t.db(), "never-was");
  EXPECT_EQ(test::entry_count(t), 0);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM tombstones WHERE entity = 'time_entries' AND id = 'gone'"), 1);
}

}  // namespace
}  // namespace bc::commands
