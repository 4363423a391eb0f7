#include "shell/large_answers.h"

#include <algorithm>
#include <utility>

#include "util/ids.h"

namespace bc::shell {

LargeAnswers::LargeAnswers(Clock now_ms, Timer after)
    : now_ms_(std::move(now_ms)), after_(std::move(after)) {}

std::string LargeAnswers::keep(std::string label, std::string body) {
  // The id is random so that no page can name another's answer; it is only
  // hex digits and hyphens, so the path needs no escaping in the reply.
  std::string path = std::string(kPathPrefix) + new_uuid_v4();
  std::string reply = "{\"at\":\"" + path + "\"}";
  kept_.emplace(std::move(path), Kept{std::move(label), std::move(body), now_ms_()});
  arm();
  return reply;
}

std::optional<std::string> LargeAnswers::take(std::string_view label, std::string_view path) {
  auto it = kept_.find(path);
  if (it == kept_.end() || it->second.label != label) return std::nullopt;
  std::string body = std::move(it->second.body);
  kept_.erase(it);
  return body;
}

void LargeAnswers::sweep() {
  armed_ = false;
  const int64_t now = now_ms_();
  for (auto it = kept_.begin(); it != kept_.end();)
    it = now - it->second.at_ms > kKeepMs ? kept_.erase(it) : std::next(it);
  arm();
}

void LargeAnswers::arm() {
  if (armed_ || kept_.empty()) return;
  int64_t oldest = kept_.begin()->second.at_ms;
  for (const auto& [path, k] : kept_) oldest = std::min(oldest, k.at_ms);
  // Expired once strictly past the limit.
  armed_ = true;
  after_(std::max<int64_t>(0, oldest + kKeepMs + 1 - now_ms_()));
}

}  // namespace bc::shell
