#include "tray/timer_toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_app.h"
#include "tray/title.h"

namespace bc::tray {
namespace {

using namespace std::chrono_literals;

class CountingEvents final : public EventSink {
 public:
  std::vector<std::string> to_all;
  int to_one = 0;
  void emit_all(std::string_view e, const Json& p) override {
    EXPECT_TRUE(p.is_null());
    to_all.emplace_back(e);
  }
  void emit_to(std::string_view, std::string_view, const Json&) override { ++to_one; }
};

class ToggleTimerTest : public ::testing::Test {
 protected:
  ToggleTimerTest() { t_.app.events = &ev_; }
  test::TestApp t_;
  CountingEvents ev_;
};

TEST_F(ToggleTimerTest, StartsABareTimerThenStopsIt) {
  toggle_timer(t_.app);
  EXPECT_EQ(t_.query_int("SELECT count(*) FROM time_entries WHERE end IS NULL AND project_id IS NULL "
                         "AND description = ''"),
            1);
  EXPECT_EQ(ev_.to_all, (std::vector<std::string>{"timer-changed"}));
  EXPECT_EQ(current_title(t_.app), "0:00:00");
  t_.clock.advance(3723s);
  EXPECT_EQ(current_title(t_.app), "1:02:03");

  toggle_timer(t_.app);
  EXPECT_EQ(t_.query_int("SELECT count(*) FROM time_entries WHERE end IS NULL"), 0);
  EXPECT_EQ(t_.query_text("SELECT end FROM time_entries"), "2024-05-01T10:02:03.000Z");
  EXPECT_EQ(ev_.to_all.size(), 2u);
  EXPECT_EQ(ev_.to_one, 0);
  EXPECT_EQ(current_title(t_.app), std::nullopt);
}

TEST_F(ToggleTimerTest, StopsTheLatestOfSeveralRunningEntries) {
  t_.exec("INSERT INTO time_entries (id, description, start, end, created_at) VALUES "
          "('a', '', '2024-05-01T07:00:00.000Z', NULL, '2024-05-01T07:00:00.000Z'),"
          "('b', '', '2024-05-01T08:00:00.000Z', NULL, '2024-05-01T08:00:00.000Z')");
  EXPECT_EQ(current_title(t_.app), "1:00:00");
  toggle_timer(t_.app);
  EXPECT_EQ(t_.query_text("SELECT id FROM time_entries WHERE end IS NULL"), "a");
}

TEST_F(ToggleTimerTest, AFailureIsReportedAndSendsNothing) {
  t_.poison_db();
  try {
    toggle_timer(t_.app);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), kPoisonedLock);
  }
  EXPECT_TRUE(ev_.to_all.empty());
  EXPECT_EQ(current_title(t_.app), std::nullopt);
}

TEST_F(ToggleTimerTest, AStartThatDoesNotParseClearsTheTitle) {
  t_.exec("INSERT INTO time_entries (id, description, start, end, created_at) VALUES "
          "('a', '', 'not a time', NULL, '2024-05-01T07:00:00.000Z')");
  EXPECT_EQ(current_title(t_.app), std::nullopt);
}

}  // namespace
}  // namespace bc::tray
