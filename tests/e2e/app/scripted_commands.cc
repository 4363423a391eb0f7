#include "scripted_commands.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "dispatch/command_table.h"
#include "util/error.h"
#include "util/json.h"

namespace bc::e2e {

namespace {

// The failure text the test set for `name`, if any.
std::optional<std::string> scripted_failure(const std::string& name) {
  const char* path = std::getenv("BC_E2E_COMMAND_FILE");
  if (!path || !*path) return std::nullopt;
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  JsonArgs v = JsonArgs::parse(text.str(), nullptr, false);
  if (v.is_discarded() || !v.is_object())
    throw Error(std::string("BC_E2E_COMMAND_FILE: ") + path + " does not hold a JSON object");
  auto it = v.find(name);
  if (it == v.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

CommandTable build() {
  const CommandTable& product = command_table();
  CommandTable t;
  for (const std::string& name : product.names()) {
    Command c = *product.find(name);
    Handler run = c.handler;
    c.handler = [name, run](AppState& app, const Args& args) -> Reply {
      if (auto text = scripted_failure(name)) throw Error(*text);
      return run(app, args);
    };
    t.add(std::move(c));
  }
  return t;
}

}  // namespace

const CommandTable& scripted_commands() {
  static const CommandTable table = build();
  return table;
}

}  // namespace bc::e2e
