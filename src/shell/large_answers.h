// Answers too large to travel in a message reply. The engine keeps a reply's
// text in the shell, in two copies, for as long as its script context lives,
// seconds after the page has read it: the first load of a long history held
// over 2 MiB there. Such an answer waits here instead; the reply names the
// path its page fetches it from, once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bc::shell {

class LargeAnswers {
 public:
  // Smaller answers go in the reply itself.
  static constexpr size_t kMinBytes = 256 * 1024;
  // An answer its page never fetched (the page went away) is dropped this
  // long after it was kept, whether or not another answer comes.
  static constexpr int64_t kKeepMs = 60'000;
  static constexpr std::string_view kPathPrefix = "/.answers/";

  // Milliseconds on a clock that never steps back.
  using Clock = std::function<int64_t()>;
  // Asks for one call of sweep() delay_ms from now (the shell: a main-loop
  // timeout). Never asked again while a call is pending.
  using Timer = std::function<void(int64_t delay_ms)>;

  LargeAnswers(Clock now_ms, Timer after);

  // Keeps `body` for the window `label` and returns the reply that names
  // where it waits: {"at":"/.answers/<random id>"}.
  std::string keep(std::string label, std::string body);

  // The body kept at `path` for the window `label`, taken out; none for an
  // unknown path, one already taken, or another window's.
  std::optional<std::string> take(std::string_view label, std::string_view path);

  // The timer's call: drops the expired answers and asks for the next call
  // at the expiry of the oldest one left, if any.
  void sweep();

  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    std::string label;
    std::string body;
    int64_t at_ms;
  };
  void arm();

  Clock now_ms_;
  Timer after_;
  bool armed_ = false;
  std::map<std::string, Kept, std::less<>> kept_;  // by path
};

}  // namespace bc::shell
