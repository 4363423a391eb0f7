#include "shell/bridge_protocol.h"

#include <memory>

#include "shell/permissions.h"
#include "util/error.h"

namespace bc::shell {

BridgeRequest parse_request(std::string_view text) {
  JsonArgs msg = JsonArgs::parse(text.begin(), text.end(), nullptr, false);
  if (msg.is_discarded() || !msg.is_object()) throw Error("bridge message is not a JSON object");
  auto k = msg.find("k");
  if (k == msg.end() || !k->is_string()) throw Error("bridge message has no kind");
  BridgeRequest r;
  const char* name_key = nullptr;
  if (*k == "cmd") {
    r.kind = BridgeRequest::Kind::Command;
    name_key = "name";
  } else if (*k == "svc") {
    r.kind = BridgeRequest::Kind::Service;
    name_key = "op";
  } else {
    throw Error("bridge message has an unknown kind");
  }
  auto n = msg.find(name_key);
  if (n == msg.end() || !n->is_string()) throw Error(std::string("bridge message has no ") + name_key);
  r.name = n->get<std::string>();
  auto a = msg.find("args");
  r.args = a == msg.end() ? JsonArgs::object() : std::move(*a);
  return r;
}

std::string reply_text(const Answer& answer) {
  if (answer.ok) return "{\"ok\":" + answer.body + "}";
  Json e = Json::object();
  e["err"] = answer.body;
  return dump_compact(e);
}

void handle_message(std::string_view text, std::string_view label, std::string_view uri,
                    AppState& app, const CommandTable& table, ServiceBackend& services,
                    const std::function<void(std::string)>& reply) {
  auto fail = [&](const std::string& t) { reply(reply_text({false, t})); };
  if (!is_app_origin(uri)) return fail(kForeignPageText);

  BridgeRequest req;
  try {
    req = parse_request(text);
  } catch (const Error& e) {
    return fail(e.what());
  }

  if (req.kind == BridgeRequest::Kind::Command) {
    std::optional<Answer> a;
    try {
      a = dispatch(table, app, req.name, CallArgs{&req.args, false});
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    if (!a) return fail(not_found_text(req.name));
    return reply(reply_text(*a));
  }

  if (!operation_allowed(label, uri, req.name)) return fail(refusal_text(label, req.name));
  // The backend may answer synchronously or later; either way exactly once.
  auto done = std::make_shared<bool>(false);
  auto once = [done, reply](Answer a) {
    if (*done) return;
    *done = true;
    reply(reply_text(a));
  };
  try {
    services.call(label, req.name, req.args, once);
  } catch (const std::exception& e) {
    once({false, e.what()});
  }
}

}  // namespace bc::shell
