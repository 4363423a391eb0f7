#include <gtest/gtest.h>

#include "commands/timer.h"
#include "support/test_app.h"
#include "tracking_fixtures.h"
#include "util/error.h"

namespace bc::commands {
namespace {

using test::TestApp;

struct Timer : ::testing::Test {
  TestApp t;
  TimeEntry start(const OptText& project, const std::string& description) {
    return start_timer(t.db(), t.clock, t.ids, project, description);
  }
};

TEST_F(Timer, StartEndsTheRunningEntryAtTheNewStart) {
  TimeEntry first = start(std::nullopt, "first");
  t.clock.advance(std::chrono::minutes(25));
  TimeEntry second = start(std::nullopt, "second");

  EXPECT_EQ(second.start, "2024-05-01T09:25:00.000Z");
  EXPECT_EQ(second.created_at, second.start);
  EXPECT_FALSE(second.end);
  EXPECT_EQ(test::entry_end(t, first.id), second.start);
  EXPECT_EQ(test::running_count(t), 1);
}

TEST_F(Timer, StartNeverEndsAnEntryBeforeItStarts) {
  // Running entries written by sync or an edit may start after now.
  test::add_entry(t, "future", "2024-05-01T10:00:00.000Z");
  test::add_entry(t, "past", "2024-05-01T08:00:00.000Z");
  test::add_entry(t, "at-now", "2024-05-01T09:00:00.000Z");
  TimeEntry e = start(std::nullopt, "x");
  EXPECT_EQ(test::entry_end(t, "future"), "2024-05-01T10:00:00.000Z");  // zero length
  EXPECT_EQ(test::entry_end(t, "past"), e.start);
  EXPECT_EQ(test::entry_end(t, "at-now"), e.start);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries WHERE end < start"), 0);
  EXPECT_EQ(test::running_count(t), 1);
}

TEST_F(Timer, StopNeverEndsAnEntryBeforeItStarts) {
  // Started by a computer whose clock runs ahead, or before this clock was
  // set back.
  test::add_entry(t, "future", "2024-05-01T10:00:00.000Z");
  TimeEntry stopped = stop_timer(t.db(), t.clock, "future");
  EXPECT_EQ(stopped.end, "2024-05-01T10:00:00.000Z");
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM time_entries WHERE end < start"), 0);
}

TEST_F(Timer, StartStoresNoProjectAndATrimmedDescription) {
  TimeEntry e = start(std::nullopt, "  Deep work  ");
  EXPECT_EQ(e.id, test::SequentialIds::nth(1));
  EXPECT_FALSE(e.project_id);
  EXPECT_EQ(e.description, "Deep work");
  EXPECT_TRUE(e.billable);
  EXPECT_EQ(e.tags, "");

  test::add_project(t, "p1");
  EXPECT_EQ(start(std::string("p1"), "x").project_id, "p1");
}

TEST_F(Timer, StartWithUnknownProjectKeepsTheRunningEntry) {
  TimeEntry running = start(std::nullopt, "keep");
  t.clock.advance(std::chrono::minutes(1));
  try {
    start(std::string("no-such-project"), "x");
    FAIL() << "started";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "FOREIGN KEY constraint failed");
  }
  auto now_running = get_running_entry(t.db());
  ASSERT_TRUE(now_running);
  EXPECT_EQ(*now_running, running);
  EXPECT_EQ(test::entry_count(t), 1);
}

TEST_F(Timer, StopTwiceKeepsTheFirstEnd) {
  TimeEntry e = start(std::nullopt, "x");
  t.clock.advance(std::chrono::seconds(90));
  TimeEntry stopped = stop_timer(t.db(), t.clock, e.id);
  EXPECT_EQ(stopped.end, "2024-05-01T09:01:30.000Z");
  t.clock.advance(std::chrono::seconds(90));
  EXPECT_EQ(stop_timer(t.db(), t.clock, e.id), stopped);
  EXPECT_FALSE(get_running_entry(t.db()));
}

TEST_F(Timer, StopUnknownIdFailsAndCreatesNothing) {
  TimeEntry running = start(std::nullopt, "x");
  try {
    stop_timer(t.db(), t.clock, "nope");
    FAIL() << "stopped";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), kNoRows);
  }
  EXPECT_EQ(test::entry_count(t), 1);
  EXPECT_EQ(get_running_entry(t.db()), running);
}

TEST_F(Timer, RunningEntryIsTheOneWithTheLatestStart) {
  EXPECT_FALSE(get_running_entry(t.db()));
  test::add_entry(t, "done", "2024-05-01T12:00:00.000Z", "2024-05-01T13:00:00.000Z");
  EXPECT_FALSE(get_running_entry(t.db()));
  test::add_entry(t, "early", "2024-05-01T08:00:00.000Z");
  test::add_entry(t, "late", "2024-05-01T10:00:00.000Z");
  test::add_entry(t, "middle", "2024-05-01T09:00:00.000Z");
  auto e = get_running_entry(t.db());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->id, "late");
}

TEST_F(Timer, PoisonedLockIsReported) {
  t.poison_db();
  for (auto f : {+[](Timer& x) { x.start(std::nullopt, "x"); },
                 +[](Timer& x) { stop_timer(x.t.db(), x.t.clock, "a"); },
                 +[](Timer& x) { get_running_entry(x.t.db()); }}) {
    try {
      f(*this);
      ADD_FAILURE() << "ran";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), kPoisonedLock);
    }
  }
}

}  // namespace
}  // namespace bc::commands
