#include "shell/large_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/ids.h"
#include "util/json.h"

namespace bc::shell {
namespace {

// The path a reply names, read back as the page reads it.
std::string path_of(const std::string& reply) {
  Json v = Json::parse(reply);
  return v.at("at").get<std::string>();
}

// A clock the test moves and a timer whose calls it makes itself.
struct Answers {
  int64_t now = 0;
  std::vector<int64_t> due;  // when each timer asked for is to fire
  LargeAnswers kept{[this] { return now; }, [this](int64_t delay) { due.push_back(now + delay); }};

  // The main loop reaching the last timer's time (or `early` ms before it,
  // as a clock read a part of a millisecond behind does): the timer fires.
  void fire(int64_t early = 0) {
    now = due.back() - early;
    kept.sweep();
  }
};

TEST(LargeAnswers, AReplyNamesAPathThatGivesTheBodyToItsWindowOnce) {
  Answers a;
  LargeAnswers& kept = a.kept;
  std::string body(LargeAnswers::kMinBytes, 'x');
  std::string reply = kept.keep("main", body);
  std::string path = path_of(reply);
  ASSERT_EQ(path.rfind(LargeAnswers::kPathPrefix, 0), 0u) << reply;
  EXPECT_TRUE(is_canonical_uuid_v4(path.substr(LargeAnswers::kPathPrefix.size()))) << path;

  EXPECT_EQ(kept.take("hud", path), std::nullopt) << "another window's answer";
  EXPECT_EQ(kept.take("main", path + "0"), std::nullopt);
  EXPECT_EQ(kept.take("main", LargeAnswers::kPathPrefix), std::nullopt);
  EXPECT_EQ(kept.take("main", path), body);
  EXPECT_EQ(kept.take("main", path), std::nullopt) << "taken once";
  EXPECT_EQ(kept.size(), 0u);
}

TEST(LargeAnswers, AnswersWaitingAtOnceEachGoToTheirOwnPath) {
  Answers answers;
  LargeAnswers& kept = answers.kept;
  std::string a = path_of(kept.keep("main", "first"));
  std::string b = path_of(kept.keep("main", "second"));
  ASSERT_NE(a, b);
  EXPECT_EQ(kept.take("main", b), "second");
  EXPECT_EQ(kept.take("main", a), "first");
}

// A page that went away never fetches; its answer must not stay for the
// rest of the session, also when no other large answer comes after it.
TEST(LargeAnswers, AnAnswerNeverFetchedIsDroppedOnItsOwnTimer) {
  constexpr int64_t kKeep = LargeAnswers::kKeepMs;
  Answers a;
  std::string old = path_of(a.kept.keep("main", "old"));
  a.now = 10;
  std::string later = path_of(a.kept.keep("main", "later"));
  ASSERT_EQ(a.due, (std::vector<int64_t>{kKeep + 1})) << "one timer at a time";

  a.fire(1);
  EXPECT_EQ(a.kept.size(), 2u) << "not yet expired at exactly the limit";
  EXPECT_EQ(a.due, (std::vector<int64_t>{kKeep + 1, kKeep + 1}));

  a.fire();
  EXPECT_EQ(a.kept.take("main", old), std::nullopt);
  ASSERT_EQ(a.kept.size(), 1u);
  EXPECT_EQ(a.due.back(), 10 + kKeep + 1) << "next at the expiry of the one left";

  a.fire();
  EXPECT_EQ(a.kept.take("main", later), std::nullopt);
  EXPECT_EQ(a.kept.size(), 0u);
  EXPECT_EQ(a.due.size(), 3u) << "nothing left, no timer";

  a.kept.keep("main", "again");
  EXPECT_EQ(a.due.back(), a.now + kKeep + 1) << "kept after the timer stopped: it starts again";
}

TEST(LargeAnswers, AFetchedAnswerLeavesTheOthersToTheirTime) {
  Answers a;
  std::string first = path_of(a.kept.keep("main", "first"));
  a.now = 1000;
  std::string second = path_of(a.kept.keep("hud", "second"));
  EXPECT_EQ(a.kept.take("main", first), "first");
  a.fire();
  EXPECT_EQ(a.kept.size(), 1u) << "the later one is not yet due";
  EXPECT_EQ(a.due.back(), 1000 + LargeAnswers::kKeepMs + 1);
  a.fire();
  EXPECT_EQ(a.kept.size(), 0u);
  EXPECT_EQ(a.kept.take("hud", second), std::nullopt);
}

}  // namespace
}  // namespace bc::shell
