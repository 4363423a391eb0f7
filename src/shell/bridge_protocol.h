// The command bridge as the shell sees one message from a page: the page
// posts {"k":"cmd","name":N,"args":{...}} or {"k":"svc","op":OP,"args":{...}}
// as JSON text and gets {"ok":RESULT} or {"err":TEXT} back; an envelope too
// large for the reply is fetched instead (shell/large_answers.h). The
// caller's window and address come from the webview the message arrived on.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "dispatch/command.h"
#include "util/json.h"

namespace bc::shell {

struct BridgeRequest {
  enum class Kind { Command, Service };
  Kind kind = Kind::Command;
  std::string name;  // command name or service operation
  JsonArgs args;
};

// Arrays and objects of a message nest at most this deep, as command
// arguments do.
inline constexpr size_t kMaxBridgeDepth = 128;

// Throws Error with the text the page gets when the message is malformed:
// not JSON (a number out of range and NaN named as such), nested too deep,
// not an object, or without kind and name.
BridgeRequest parse_request(std::string_view text);

// {"ok":<body>} or {"err":"<text>"}.
std::string reply_text(const Answer& answer);
// The same, made in the answer's own text when it has the room: a long
// list's answer is not copied whole once more.
std::string reply_text(Answer&& answer);

// The shell's own services; may answer later, on the main thread.
class ServiceBackend {
 public:
  using Reply = std::function<void(Answer)>;
  virtual ~ServiceBackend() = default;
  virtual void call(std::string_view label, std::string_view op, const JsonArgs& args,
                    Reply reply) = 0;
};

inline constexpr const char* kForeignPageText =
    "calls are accepted only from the application's own pages";

// Commands go to the dispatcher unchecked; service operations only when the
// window's permission set lists them. Pages not from the application's
// origin are refused either way. `reply` is called exactly once.
void handle_message(std::string_view text, std::string_view label, std::string_view uri,
                    AppState& app, const CommandTable& table, ServiceBackend& services,
                    const std::function<void(std::string)>& reply);

}  // namespace bc::shell
