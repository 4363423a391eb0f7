#include "shell/large_answers.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ids.h"
#include "util/json.h"

namespace bc::shell {
namespace {

// The path a reply names, read back as the page reads it.
std::string path_of(const std::string& reply) {
  Json v = Json::parse(reply);
  return v.at("at").get<std::string>();
}

TEST(LargeAnswers, AReplyNamesAPathThatGivesTheBodyToItsWindowOnce) {
  LargeAnswers kept;
  std::string body(LargeAnswers::kMinBytes, 'x');
  std::string reply = kept.keep("main", body, 1000);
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
  LargeAnswers kept;
  std::string a = path_of(kept.keep("main", "first", 0));
  std::string b = path_of(kept.keep("main", "second", 0));
  ASSERT_NE(a, b);
  EXPECT_EQ(kept.take("main", b), "second");
  EXPECT_EQ(kept.take("main", a), "first");
}

// A page that went away never fetches; its answer must not stay for the
// rest of the session.
TEST(LargeAnswers, AnAnswerNeverFetchedIsDroppedOnceItExpires) {
  LargeAnswers kept;
  std::string old = path_of(kept.keep("main", "old", 0));
  std::string recent = path_of(kept.keep("main", "recent", LargeAnswers::kKeepMs));
  EXPECT_EQ(kept.size(), 2u) << "not yet expired at exactly the limit";
  std::string last = path_of(kept.keep("main", "last", LargeAnswers::kKeepMs + 1));
  EXPECT_EQ(kept.take("main", old), std::nullopt);
  EXPECT_EQ(kept.take("main", recent), "recent");
  EXPECT_EQ(kept.take("main", last), "last");
}

}  // namespace
}  // namespace bc::shell
