#include "shell/parked_replies.h"

#include <gtest/gtest.h>

#include "util/json.h"

namespace bc::shell {
namespace {

std::string id_of(const std::string& reply) {
  return JsonArgs::parse(reply).at("parked").get<std::string>();
}

TEST(ParkedReplies, ParksOnlyLargeAnswers) {
  EXPECT_FALSE(ParkedReplies::should_park(std::string(ParkedReplies::kParkFrom - 1, 'x')));
  EXPECT_TRUE(ParkedReplies::should_park(std::string(ParkedReplies::kParkFrom, 'x')));
}

TEST(ParkedReplies, AnAnswerIsTakenOnceAndOnlyByItsOwnView) {
  ParkedReplies parked;
  int main_view = 0, hud_view = 0;
  std::string reply = parked.park(&main_view, R"({"ok":[1,2,3]})");
  std::string id = id_of(reply);
  EXPECT_LT(reply.size(), 64u);
  EXPECT_EQ(parked.take(&hud_view, id), std::nullopt);
  EXPECT_EQ(parked.take(&main_view, id), R"({"ok":[1,2,3]})");
  EXPECT_EQ(parked.take(&main_view, id), std::nullopt);
  EXPECT_EQ(parked.take(&main_view, "not-an-id"), std::nullopt);
}

TEST(ParkedReplies, AnswersNeverFetchedAreDroppedOldestFirst) {
  ParkedReplies parked;
  int view = 0;
  std::vector<std::string> ids;
  for (size_t i = 0; i <= ParkedReplies::kMaxKept; ++i)
    ids.push_back(id_of(parked.park(&view, std::to_string(i))));
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(parked.take(&view, ids[0]), std::nullopt);
  EXPECT_EQ(parked.take(&view, ids[1]), "1");
  EXPECT_EQ(parked.take(&view, ids.back()), std::to_string(ParkedReplies::kMaxKept));
}

TEST(ParkedReplies, OnlyReplyPathsCarryAnId) {
  EXPECT_EQ(ParkedReplies::id_in_path("/.reply/abc"), "abc");
  EXPECT_EQ(ParkedReplies::id_in_path("/.reply/"), "");
  EXPECT_EQ(ParkedReplies::id_in_path("/index.html"), "");
  EXPECT_EQ(ParkedReplies::id_in_path("/x/.reply/abc"), "");
}

}  // namespace
}  // namespace bc::shell
