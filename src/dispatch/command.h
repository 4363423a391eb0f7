// Commands as the dispatcher sees them: a name, the shared handles the
// handler takes, the JSON arguments by key and type, and the handler.
// Each module adds its own rows (see dispatch/command_table.h).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <deque>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/app_state.h"
#include "models/records.h"
#include "util/json.h"

namespace bc {

enum class SharedHandle { Db, AutoTracking, DomainDetail };

enum class ArgType {
  Text,           // a string; absent or null rejected
  OptionalText,   // a string; absent or null = none
  Bool,           // true/false; absent or null rejected
  OptionalBool,   // true/false; absent or null = none
  ProjectRecord,  // ProjectInput
  InvoiceRecord,  // InvoiceInput
  EntryList,      // array of NewEntry
};

struct ArgSpec {
  std::string key;
  ArgType type;
};

// Decoded arguments, by position in the row.
class Args {
 public:
  using Value = std::variant<std::monostate, std::string, bool, bc::ProjectInput, bc::InvoiceInput,
                             std::vector<NewEntry>>;
  void push(Value v) { values_.push_back(std::move(v)); }

  const std::string& text(size_t i) const { return std::get<std::string>(values_.at(i)); }
  OptText opt_text(size_t i) const;
  bool boolean(size_t i) const { return std::get<bool>(values_.at(i)); }
  std::optional<bool> opt_bool(size_t i) const;
  const bc::ProjectInput& project_input(size_t i) const {
    return std::get<bc::ProjectInput>(values_.at(i));
  }
  const bc::InvoiceInput& invoice_input(size_t i) const {
    return std::get<bc::InvoiceInput>(values_.at(i));
  }
  const std::vector<NewEntry>& new_entries(size_t i) const {
    return std::get<std::vector<NewEntry>>(values_.at(i));
  }

 private:
  std::vector<Value> values_;
};

// A handler's result: a JSON value, or text already written compact by a
// direct writer (models/record_text.h), so long lists skip the JSON tree.
struct Reply {
  Reply() = default;
  Reply(Json v) : value(std::move(v)) {}  // implicit: handlers return Json
  static Reply text(std::string compact_json) {
    Reply r;
    r.compact = std::move(compact_json);
    return r;
  }
  Json value;                          // used when compact is none
  std::optional<std::string> compact;  // sent as it is
};

// A handler returns its result or throws Error with the text the interface
// shows. It hands its arguments to one command function and never locks Db
// itself. The command functions all take the lock one way:
//  - A command function takes Db's lock itself, once, for its whole work;
//    only a sync takes it once per step, after the sync lock.
//  - It takes `Db&` when the database is all of the shared state it uses;
//    the clock, the id source or a switch it also needs are arguments of
//    their own. It takes `AppState&` only when it uses more of the
//    application: the data or cache folder, the keychain, the sync lock.
//  - A function that takes `sqlite::Conn&` is a step that runs under a lock
//    its caller holds; no row calls one.
using Handler = std::function<Reply(AppState& app, const Args& args)>;

struct Command {
  std::string name;
  std::vector<SharedHandle> handles;
  std::vector<ArgSpec> args;
  Handler handler;
};

class CommandTable {
 public:
  void add(Command c);
  const Command* find(std::string_view name) const;
  size_t size() const { return rows_.size(); }
  std::vector<std::string> names() const;

 private:
  std::deque<Command> rows_;  // stable addresses: index_ keys view into it
  std::unordered_map<std::string_view, size_t> index_;
};

// One call's answer: the result as JSON text, or the rejection's plain text.
struct Answer {
  bool ok = false;
  std::string body;
};

// How the arguments arrived. Raw bytes are accepted by no command.
struct CallArgs {
  const JsonArgs* json = nullptr;  // null with raw_bytes
  bool raw_bytes = false;
};

// Runs one call. None when the name is not in the table; the shell then
// answers not_found_text(name). A name that is found is always answered, also
// when its handler throws something other than Error.
std::optional<Answer> dispatch(const CommandTable& table, AppState& app, std::string_view name,
                               CallArgs args);
std::string not_found_text(std::string_view name);

// Rows answered by the dispatcher itself and the shell command.
void register_core_commands(CommandTable& t);

}  // namespace bc
