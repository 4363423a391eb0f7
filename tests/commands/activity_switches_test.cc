#include <gtest/gtest.h>

#include "commands/activity_list.h"
#include "commands/switches.h"
#include "support/test_app.h"
#include "util/error.h"

namespace bc::commands {
namespace {

using test::TestApp;

struct Activity : ::testing::Test {
  TestApp t;
  void add(const std::string& id, const std::string& start, const std::string& end,
           const char* detail = nullptr) {
    t.exec("INSERT INTO activity_segments (id, app, detail, start, end, created_at) VALUES ('" + id +
           "', 'Editor', " + (detail ? "'" + std::string(detail) + "'" : "NULL") + ", '" + start +
           "', '" + end + "', '" + start + "')");
  }
  std::vector<std::string> ids(const std::string& from, const std::string& to) {
    std::vector<std::string> out;
    for (const ActivitySegment& s : list_activity(t.db(), from, to)) out.push_back(s.id);
    return out;
  }
  std::string failure(const std::string& from, const std::string& to) {
    try {
      list_activity(t.db(), from, to);
    } catch (const Error& e) {
      return e.what();
    }
    return "(no failure)";
  }
};

TEST_F(Activity, SegmentsOverlappingTheRangeBothEndsInclusive) {
  add("ends-at-from", "2024-05-01T09:00:00.000Z", "2024-05-01T10:00:00.000Z");
  add("ends-just-before", "2024-05-01T09:00:00.000Z", "2024-05-01T09:59:59.999Z");
  add("inside", "2024-05-01T10:30:00.000Z", "2024-05-01T10:40:00.000Z", "example.org");
  add("spans", "2024-05-01T08:00:00.000Z", "2024-05-01T13:00:00.000Z");
  add("starts-at-to", "2024-05-01T12:00:00.000Z", "2024-05-01T12:05:00.000Z");
  add("starts-just-after", "2024-05-01T12:00:00.001Z", "2024-05-01T12:05:00.000Z");
  const std::vector<std::string> want = {"starts-at-to", "inside", "ends-at-from", "spans"};
  EXPECT_EQ(ids("2024-05-01T10:00:00.000Z", "2024-05-01T12:00:00.000Z"), want);
  // The same instants written with an offset select the same segments.
  EXPECT_EQ(ids("2024-05-01T12:00:00+02:00", "2024-05-01T07:00:00-05:00"), want);

  auto listed = list_activity(t.db(), "2024-05-01T10:30:00Z", "2024-05-01T10:30:00Z");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], (ActivitySegment{"inside", "Editor", std::string("example.org"),
                                        "2024-05-01T10:30:00.000Z", "2024-05-01T10:40:00.000Z",
                                        "2024-05-01T10:30:00.000Z"}));
  EXPECT_FALSE(listed[1].detail);
}

TEST_F(Activity, BadBoundsAreNamedAsSent) {
  EXPECT_EQ(failure("2024-05-01T10:00:00", "2024-05-01T12:00:00Z").rfind("invalid timestamp '2024-05-01T10:00:00': ", 0), 0u);
  EXPECT_EQ(failure("2024-05-01T10:00:00Z", "").rfind("invalid timestamp '': ", 0), 0u);
  // The lock comes first.
  t.poison_db();
  EXPECT_EQ(failure("", ""), kPoisonedLock);
}

struct Switches : ::testing::Test {
  TestApp t;
  std::atomic<bool>& flag = *t.app.auto_tracking;
  std::string failure(bool enabled) {
    try {
      set_auto_tracking(t.db(), flag, enabled);
    } catch (const Error& e) {
      return e.what();
    }
    return "(no failure)";
  }
};

TEST_F(Switches, StoreTheSettingAndTheFlag) {
  set_auto_tracking(t.db(), flag, true);
  EXPECT_TRUE(flag);
  EXPECT_EQ(t.query_text("SELECT value FROM meta WHERE key = 'auto_tracking'"), "on");
  set_auto_tracking(t.db(), flag, false);
  set_auto_tracking(t.db(), flag, false);
  EXPECT_FALSE(flag);
  EXPECT_EQ(t.query_text("SELECT value FROM meta WHERE key = 'auto_tracking'"), "off");
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM meta WHERE key = 'auto_tracking'"), 1);

  std::atomic<bool>& detail = *t.app.domain_detail;
  set_browser_detail(t.db(), detail, true);
  EXPECT_TRUE(detail);
  EXPECT_FALSE(flag);
  EXPECT_EQ(t.query_text("SELECT value FROM meta WHERE key = 'browser_detail'"), "on");
}

TEST_F(Switches, AFailedStoreLeavesTheFlag) {
  t.exec("CREATE TEMP TRIGGER no_ins BEFORE INSERT ON meta BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
         "CREATE TEMP TRIGGER no_upd BEFORE UPDATE ON meta BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
  EXPECT_EQ(failure(true), "disk says no");
  EXPECT_FALSE(flag);
  t.poison_db();
  EXPECT_EQ(failure(true), kPoisonedLock);
  EXPECT_FALSE(flag);
}

}  // namespace
}  // namespace bc::commands
