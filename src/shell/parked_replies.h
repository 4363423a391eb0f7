// Large answers to page calls, kept for the page to fetch from the
// application's own scheme instead of being handed back through the
// message reply. A reply is a string in the shell's own JavaScript heap,
// and large ones there can stall the main thread inside the engine's heap
// lock; a fetched body never enters that heap. Main thread only.
#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace bc::shell {

class ParkedReplies {
 public:
  // Answers of at least this many bytes are parked.
  static constexpr size_t kParkFrom = 64 * 1024;
  // Answers a page never fetched (it reloaded) are dropped oldest first.
  static constexpr size_t kMaxKept = 16;

  static bool should_park(std::string_view answer) { return answer.size() >= kParkFrom; }

  // Keeps the answer for the page of `owner` (any stable identity of the
  // caller's view); returns the short reply the page gets instead.
  std::string park(const void* owner, std::string answer);

  // The answer parked under `id` for that same owner, once.
  std::optional<std::string> take(const void* owner, std::string_view id);

  // "/.reply/<id>" paths; the id, or empty for any other path.
  static std::string_view id_in_path(std::string_view path);

 private:
  struct Parked {
    const void* owner;
    std::string id;
    std::string answer;
  };
  std::deque<Parked> kept_;
};

}  // namespace bc::shell
