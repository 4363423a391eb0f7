// The shell's EventSink: delivers named events to the pages of the windows.
// Callable from any thread; the delivery itself happens on the main loop.
// The payload reaches the page as data (a JSON text argument of a function
// call), never as script source.
#pragma once
#include <webkit2/webkit2.h>

#include <map>
#include <mutex>
#include <string>

#include "util/events.h"

namespace bc::shell {

class ShellEvents final : public EventSink {
 public:
  // Main thread, at start-up, before any event is sent.
  void add_view(const std::string& label, WebKitWebView* view);

  void emit_all(std::string_view event, const Json& payload) override;
  void emit_to(std::string_view window, std::string_view event, const Json& payload) override;

 private:
  struct Delivery;
  static int deliver(void* data);
  void post(std::string window, std::string_view event, const Json& payload);

  std::mutex m_;
  std::map<std::string, WebKitWebView*> views_;
};

}  // namespace bc::shell
