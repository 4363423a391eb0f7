#include "shell/bridge_protocol.h"

#include <memory>

#include "shell/permissions.h"
#include "util/error.h"
#include "util/text.h"

namespace bc::shell {
namespace {

// Whether the arrays and objects of text nest deeper than kMaxBridgeDepth.
// Counted on the text, before any reading: the readers and writers that
// walk a value recurse, and a page must not be able to exhaust the stack.
bool nests_too_deep(std::string_view text) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxBridgeDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// What is wrong with a message that does not read as JSON, in words.
std::string unreadable_text(std::string_view text, const JsonArgs::exception& e) {
  std::string what = e.what();
  if (e.id == 406) {  // a number beyond the range of a double: "... parsing '<token>'"
    size_t q = what.find('\'');
    std::string token = q == std::string::npos ? "" : what.substr(q + 1, what.size() - q - 2);
    return "bridge message holds a number too large to read: " + quoted_input(token);
  }
  if (const auto* pe = dynamic_cast<const JsonArgs::parse_error*>(&e)) {
    size_t at = pe->byte == 0 ? 0 : pe->byte - 1;
    if (at < text.size() && (text[at] == 'N' || text[at] == 'I'))
      return "bridge message holds NaN or Infinity, which JSON has no number for";
    return "bridge message is not JSON: syntax error at byte " + std::to_string(pe->byte);
  }
  return "bridge message is not JSON";
}

}  // namespace

BridgeRequest parse_request(std::string_view text) {
  if (nests_too_deep(text))
    throw Error("bridge message nests deeper than " + std::to_string(kMaxBridgeDepth) + " levels");
  JsonArgs msg;
  try {
    msg = JsonArgs::parse(text.begin(), text.end());
  } catch (const JsonArgs::exception& e) {
    throw Error(unreadable_text(text, e));
  }
  if (!msg.is_object()) throw Error("bridge message is not a JSON object");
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

std::string reply_text(Answer&& answer) {
  if (!answer.ok) return reply_text(static_cast<const Answer&>(answer));
  std::string out = std::move(answer.body);
  out.insert(0, "{\"ok\":");
  out += '}';
  return out;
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
    return reply(reply_text(std::move(*a)));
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
