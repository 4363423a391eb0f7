// EventSink: how core code sends the shell's named events to the pages.
// Safe to call from any thread.
#pragma once
#include <string>
#include <string_view>

#include "util/json.h"

namespace bc {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit_all(std::string_view event, const Json& payload) = 0;
  virtual void emit_to(std::string_view window, std::string_view event, const Json& payload) = 0;
};

// Drops every event; for contexts with no pages.
class NullEvents final : public EventSink {
 public:
  void emit_all(std::string_view, const Json&) override {}
  void emit_to(std::string_view, std::string_view, const Json&) override {}
};

}  // namespace bc
