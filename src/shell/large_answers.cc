#include "shell/large_answers.h"

#include <utility>

#include "app/ids.h"

namespace bc::shell {

std::string LargeAnswers::keep(std::string label, std::string body, int64_t now_ms) {
  for (auto it = kept_.begin(); it != kept_.end();)
    it = now_ms - it->second.at_ms > kKeepMs ? kept_.erase(it) : std::next(it);
  // The id is random so that no page can name another's answer; it is only
  // hex digits and hyphens, so the path needs no escaping in the reply.
  std::string path = std::string(kPathPrefix) + new_uuid_v4();
  std::string reply = "{\"at\":\"" + path + "\"}";
  kept_.emplace(std::move(path), Kept{std::move(label), std::move(body), now_ms});
  return reply;
}

std::optional<std::string> LargeAnswers::take(std::string_view label, std::string_view path) {
  auto it = kept_.find(path);
  if (it == kept_.end() || it->second.label != label) return std::nullopt;
  std::string body = std::move(it->second.body);
  kept_.erase(it);
  return body;
}

}  // namespace bc::shell
