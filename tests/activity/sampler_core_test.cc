#include "activity/sampler_core.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/activity_fakes.h"
#include "support/test_app.h"
#include "time/timestamp.h"

namespace bc::activity {
namespace {

using namespace std::chrono_literals;

struct Row {
  std::string app;
  std::optional<std::string> detail;
  std::string start, end;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << "{" << r.app << ", " << r.detail.value_or("NULL") << ", " << r.start << ", " << r.end
           << "}";
}

// The sampler on its own connection to the test app's file, as in the app.
class SamplerTest : public ::testing::Test {
 protected:
  SamplerTest()
      : conn_(open_sampler_db(t_.db_path().string())),
        writer_(conn_, t_.ids),
        core_({front_, idle_, child_, t_.clock, tracking_, domains_}, writer_) {
    t_.clock.set("2024-05-01T09:00:00.000Z");
  }

  // One tick 5 s after the previous one.
  void tick() {
    t_.clock.advance(5s);
    core_.tick();
  }

  std::vector<Row> rows() {
    std::vector<Row> out;
    t_.db().with([&](sqlite::Conn& c) {
      sqlite::Stmt s(c, "SELECT app, detail, start, end FROM activity_segments ORDER BY start, rowid");
      while (s.step()) out.push_back({s.text(0), s.opt_text(1), s.text(2), s.text(3)});
    });
    return out;
  }

  test::TestApp t_;
  test::FakeFrontApp front_;
  test::FakeIdle idle_;
  test::FakeChildRunner child_;
  std::atomic<bool> tracking_{true};
  std::atomic<bool> domains_{false};
  sqlite::Conn conn_;
  SegmentWriter writer_;
  SamplerCore core_;
};

TEST_F(SamplerTest, TheSameApplicationExtendsOneSegment) {
  front_.value = "Terminal";
  for (int i = 0; i < 12; ++i) tick();
  EXPECT_EQ(rows(), (std::vector<Row>{{"Terminal", std::nullopt, "2024-05-01T09:00:05.000Z",
                                       "2024-05-01T09:01:00.000Z"}}));
  auto id = t_.query_text("SELECT id FROM activity_segments");
  ASSERT_TRUE(id);
  EXPECT_TRUE(is_canonical_uuid_v4(*id));
  EXPECT_EQ(t_.query_text("SELECT created_at FROM activity_segments"), "2024-05-01T09:00:05.000Z");
}

TEST_F(SamplerTest, ASwitchClosesTheOldSegmentWhereTheNewOneStarts) {
  front_.value = "Terminal";
  tick();
  tick();
  front_.value = "Editor";
  tick();
  tick();
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"Terminal", std::nullopt, "2024-05-01T09:00:05.000Z", "2024-05-01T09:00:15.000Z"},
                        {"Editor", std::nullopt, "2024-05-01T09:00:15.000Z", "2024-05-01T09:00:20.000Z"},
                    }));
}

TEST_F(SamplerTest, IdleEndsTheSegmentAndTheNextInputOpensANewOne) {
  front_.value = "Terminal";
  tick();
  idle_.value = 179.9;  // just under the limit: still active
  tick();
  idle_.value = 180;
  tick();
  tick();
  idle_.value = 0.5;
  tick();
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"Terminal", std::nullopt, "2024-05-01T09:00:05.000Z", "2024-05-01T09:00:10.000Z"},
                        {"Terminal", std::nullopt, "2024-05-01T09:00:25.000Z", "2024-05-01T09:00:25.000Z"},
                    }));
}

TEST_F(SamplerTest, UnreadableIdleCountsAsActive) {
  front_.value = "Terminal";
  for (double v : {std::numeric_limits<double>::quiet_NaN(), -5.0,
                   std::numeric_limits<double>::infinity()}) {
    idle_.value = v;
    tick();
  }
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].end, "2024-05-01T09:00:15.000Z");
}

TEST_F(SamplerTest, BlankNamesEndTheSegmentAndNamesAreStoredUntrimmed) {
  front_.value = "Terminal";
  tick();
  front_.value = " \t\xC2\xA0";  // blanks only, NBSP included
  tick();
  EXPECT_FALSE(core_.current());
  front_.value = " Editor ";
  tick();
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].end, "2024-05-01T09:00:05.000Z");
  EXPECT_EQ(r[1].app, " Editor ");
}

TEST_F(SamplerTest, TrackingOffEndsTheSegmentAndWritesNothing) {
  front_.value = "Terminal";
  tick();
  tracking_ = false;
  tick();
  tick();
  EXPECT_EQ(rows(), (std::vector<Row>{{"Terminal", std::nullopt, "2024-05-01T09:00:05.000Z",
                                       "2024-05-01T09:00:05.000Z"}}));
  tracking_ = true;
  tick();
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(SamplerTest, DomainChangesSplitSegments) {
  domains_ = true;
  front_.value = "Safari";
  child_.answer = "https://WWW.Example.COM/a";
  tick();
  tick();
  child_.answer = "https://Other.org/";
  tick();
  child_.answer = std::nullopt;  // browser did not answer
  tick();
  child_.answer = "file:///tmp/x.html";
  tick();  // still none: same segment
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"Safari", "example.com", "2024-05-01T09:00:05.000Z", "2024-05-01T09:00:15.000Z"},
                        {"Safari", "other.org", "2024-05-01T09:00:15.000Z", "2024-05-01T09:00:20.000Z"},
                        {"Safari", std::nullopt, "2024-05-01T09:00:20.000Z", "2024-05-01T09:00:25.000Z"},
                    }));
}

TEST_F(SamplerTest, DomainDetailOffNeverAsksTheBrowser) {
  front_.value = "Safari";
  child_.answer = "https://example.com/";
  tick();
  EXPECT_TRUE(child_.runs.empty());
  EXPECT_EQ(rows().at(0).detail, std::nullopt);
}

TEST_F(SamplerTest, ASegmentDeletedUnderTheSamplerGoesOnInANewRow) {
  front_.value = "Terminal";
  tick();
  tick();
  t_.exec("DELETE FROM activity_segments");  // what a backup restore does
  tick();
  tick();
  EXPECT_EQ(rows(), (std::vector<Row>{{"Terminal", std::nullopt, "2024-05-01T09:00:15.000Z",
                                       "2024-05-01T09:00:20.000Z"}}));
}

// The clock set back 10 minutes, with the same application and with a
// switch: what was recorded before the step stays, and nothing ends before
// it starts.
TEST_F(SamplerTest, AClockSetBackClosesTheSegmentAndOpensANewOne) {
  for (const char* after : {"Terminal", "Editor"}) {
    SCOPED_TRACE(after);
    t_.exec("DELETE FROM activity_segments");
    t_.clock.set("2024-05-01T09:00:00.000Z");
    front_.value = "Terminal";
    tick();
    tick();
    tick();
    t_.clock.advance(-10min);
    front_.value = after;
    tick();
    tick();
    EXPECT_EQ(rows(), (std::vector<Row>{
                          {after, std::nullopt, "2024-05-01T08:50:20.000Z", "2024-05-01T08:50:25.000Z"},
                          {"Terminal", std::nullopt, "2024-05-01T09:00:05.000Z", "2024-05-01T09:00:15.000Z"},
                      }));
  }
}

TEST_F(SamplerTest, AFailedWriteDropsTheSegmentAndTheNextTickStartsAgain) {
  front_.value = "Terminal";
  tick();
  conn_.exec("PRAGMA busy_timeout=0");
  t_.exec("BEGIN IMMEDIATE");  // the other connection holds the write lock
  tick();
  EXPECT_FALSE(core_.current());
  tick();  // the insert fails too
  EXPECT_FALSE(core_.current());
  t_.exec("COMMIT");
  tick();
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"Terminal", std::nullopt, "2024-05-01T09:00:05.000Z", "2024-05-01T09:00:05.000Z"},
                        {"Terminal", std::nullopt, "2024-05-01T09:00:20.000Z", "2024-05-01T09:00:20.000Z"},
                    }));
}

// A switch writes the end of the old segment and the new one together; an
// insert that fails must not take the end with it, whether its failure
// leaves the transaction open (ABORT) or ends it (ROLLBACK).
TEST_F(SamplerTest, AFailedInsertOnASwitchStillEndsTheOldSegment) {
  for (const char* how : {"ABORT", "ROLLBACK"}) {
    SCOPED_TRACE(how);
    t_.exec("DELETE FROM activity_segments");
    front_.value = "Terminal";
    tick();  // nothing open after the delete: a new segment
    tick();
    const std::string switched_at = format_ts(t_.clock.now() + 5s);
    t_.exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON activity_segments BEGIN SELECT RAISE(") +
            how + ", 'refused'); END");
    front_.value = "Editor";
    tick();
    EXPECT_FALSE(core_.current());
    t_.exec("DROP TRIGGER refuse");
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].app, "Terminal");
    EXPECT_EQ(rows()[0].end, switched_at);
    tick();  // the next tick starts again
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[1].app, "Editor");
  }
}

TEST(SamplerDb, OpensInWalModeWithTheBusyTimeout) {
  test::TempDir dir;
  sqlite::Conn c = open_sampler_db((dir.path() / "x.db").string());
  sqlite::Stmt s(c, "PRAGMA journal_mode");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.text(0), "wal");
  sqlite::Stmt b(c, "PRAGMA busy_timeout");
  ASSERT_TRUE(b.step());
  EXPECT_EQ(b.int64(0), 3000);
  EXPECT_THROW(open_sampler_db((dir.path() / "no" / "such" / "x.db").string()), Error);
}

}  // namespace
}  // namespace bc::activity
