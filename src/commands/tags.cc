#include "commands/tags.h"

#include <vector>

#include "commands/unicode_text.h"
#include "util/text.h"

namespace bc::commands {

std::string norm_tags(std::string_view raw) {
  std::vector<std::string> lowered;
  std::string out;
  size_t pos = 0;
  while (lowered.size() < kMaxTags && pos <= raw.size()) {
    size_t comma = raw.find(',', pos);
    if (comma == std::string_view::npos) comma = raw.size();
    std::string_view piece = raw.substr(pos, comma - pos);
    pos = comma + 1;

    std::string tag(trim_white_space(piece));
    size_t hashes = tag.find_first_not_of('#');
    std::string_view rest = std::string_view(tag).substr(hashes == std::string::npos ? tag.size() : hashes);
    tag = std::string(trim_white_space(rest));
    if (tag.empty() || scalar_count(tag) > kMaxTagChars) continue;

    std::string lower = to_lower(tag);
    bool seen = false;
    for (const std::string& l : lowered) seen = seen || l == lower;
    if (seen) continue;

    lowered.push_back(std::move(lower));
    if (!out.empty()) out += ',';
    out += tag;
  }
  return out;
}

}  // namespace bc::commands
