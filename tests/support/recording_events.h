// An event sink that keeps the name and target of every event, in order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/events.h"

namespace bc::test {

struct SentEvent {
  std::string window;  // "*" for every window
  std::string event;
  bool operator==(const SentEvent&) const = default;
};

class RecordingEvents final : public EventSink {
 public:
  std::vector<SentEvent> sent;
  void emit_all(std::string_view e, const Json&) override { sent.push_back({"*", std::string(e)}); }
  void emit_to(std::string_view w, std::string_view e, const Json&) override {
    sent.push_back({std::string(w), std::string(e)});
  }
};

}  // namespace bc::test
