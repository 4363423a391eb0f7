// bc_invoke: the real dispatcher on standard input and output, with no
// display. Each input line {"cmd": NAME, "args": OBJECT} gets exactly one
// output line, {"ok": RESULT} or {"err": TEXT}. Events go to standard error,
// one JSON line each. Exits 0 at end of input. Outside checks rely on this
// interface: keep it stable.
#include <iostream>
#include <mutex>
#include <string>

#include "app/startup.h"
#include "dispatch/command_table.h"
#include "platform/services.h"
#include "util/json.h"

namespace {

class StderrEvents final : public bc::EventSink {
 public:
  void emit_all(std::string_view event, const bc::Json& payload) override {
    write(nullptr, event, payload);
  }
  void emit_to(std::string_view window, std::string_view event, const bc::Json& payload) override {
    write(&window, event, payload);
  }

 private:
  void write(const std::string_view* window, std::string_view event, const bc::Json& payload) {
    bc::Json line;
    line["event"] = std::string(event);
    if (window) line["window"] = std::string(*window);
    line["payload"] = payload;
    std::lock_guard<std::mutex> g(m_);
    std::cerr << bc::dump_compact(line) << std::endl;
  }
  std::mutex m_;
};

void answer_err(const std::string& text) {
  bc::Json out;
  out["err"] = text;
  std::cout << bc::dump_compact(out) << std::endl;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  bc::SystemClock clock;
  bc::RandomIds ids;
  StderrEvents events;
  bc::AppState app;
  app.clock = &clock;
  app.ids = &ids;
  app.events = &events;
  bc::platform::HeadlessServices services;
  services.attach(app);

  bc::StartupError err;
  if (!bc::open_store(app, err, std::cerr)) {
    std::cerr << err.line() << std::endl;
    return 1;
  }
  services.start_background(app);

  const bc::CommandTable& table = bc::command_table();
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    bc::JsonArgs call = bc::JsonArgs::parse(line, nullptr, false);
    if (call.is_discarded() || !call.is_object() || !call.contains("cmd") ||
        !call["cmd"].is_string()) {
      answer_err("bc_invoke: each line must be a JSON object {\"cmd\": NAME, \"args\": OBJECT}");
      continue;
    }
    std::string name = call["cmd"].get<std::string>();
    // Moved, not copied: a copy recurses once per nesting level, and a
    // deeply nested value would overflow the stack.
    auto found = call.find("args");
    bc::JsonArgs args = found == call.end() ? bc::JsonArgs::object() : std::move(*found);
    auto answer = bc::dispatch(table, app, name, bc::CallArgs{&args, false});
    if (!answer) {
      answer_err(bc::not_found_text(name));
    } else if (answer->ok) {
      std::cout << "{\"ok\":" << answer->body << "}" << std::endl;
    } else {
      answer_err(answer->body);
    }
  }
  services.stop_background(app);
  return 0;
}
