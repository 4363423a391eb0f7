#include "shell/parked_replies.h"

#include "app/ids.h"
#include "util/json.h"

namespace bc::shell {

namespace {
constexpr std::string_view kPrefix = "/.reply/";
}

std::string ParkedReplies::park(const void* owner, std::string answer) {
  if (kept_.size() == kMaxKept) kept_.pop_front();
  std::string id = new_uuid_v4();
  Json reply = Json::object();
  reply["parked"] = id;
  kept_.push_back({owner, std::move(id), std::move(answer)});
  return dump_compact(reply);
}

std::optional<std::string> ParkedReplies::take(const void* owner, std::string_view id) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->owner != owner || it->id != id) continue;
    std::string answer = std::move(it->answer);
    kept_.erase(it);
    return answer;
  }
  return std::nullopt;
}

std::string_view ParkedReplies::id_in_path(std::string_view path) {
  if (path.substr(0, kPrefix.size()) != kPrefix) return {};
  return path.substr(kPrefix.size());
}

}  // namespace bc::shell
