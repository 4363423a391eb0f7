#include "dispatch/command.h"

#include <cmath>
#include <exception>

#include "models/record_json.h"
#include "util/error.h"
#include "util/text.h"

namespace bc {

OptText Args::opt_text(size_t i) const {
  const Value& v = values_.at(i);
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  return std::get<std::string>(v);
}

std::optional<bool> Args::opt_bool(size_t i) const {
  const Value& v = values_.at(i);
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  return std::get<bool>(v);
}

void CommandTable::add(Command c) {
  rows_.push_back(std::move(c));
  index_[rows_.back().name] = rows_.size() - 1;
}

const Command* CommandTable::find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &rows_[it->second];
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& r : rows_) out.push_back(r.name);
  return out;
}

std::string not_found_text(std::string_view name) {
  return "Command " + quoted_input(name) + " not found";
}

namespace {

std::string frame(const Command& c, const std::string& key, const std::string& reason) {
  return "invalid args `" + key + "` for command `" + c.name + "`: " + reason;
}

const char* handle_field(SharedHandle h) {
  switch (h) {
    case SharedHandle::Db:
      return "db";
    case SharedHandle::AutoTracking:
      return "auto_tracking";
    case SharedHandle::DomainDetail:
      return "domain_detail";
  }
  return "state";
}

bool registered(const AppState& app, SharedHandle h) {
  switch (h) {
    case SharedHandle::Db:
      return app.db != nullptr;
    case SharedHandle::AutoTracking:
      return app.auto_tracking != nullptr;
    case SharedHandle::DomainDetail:
      return app.domain_detail != nullptr;
  }
  return false;
}

// Decodes one argument; throws Error with the reason (without the frame).
Args::Value decode(const ArgSpec& spec, const JsonArgs* v, const Command& c) {
  bool absent = v == nullptr;
  bool null = !absent && v->is_null();
  switch (spec.type) {
    case ArgType::OptionalText:
      if (absent || null) return std::monostate{};
      [[fallthrough]];
    case ArgType::Text:
      if (absent) break;
      if (!v->is_string()) throw Error(invalid_type(*v, "a string"));
      return v->get<std::string>();
    case ArgType::OptionalBool:
      if (absent || null) return std::monostate{};
      [[fallthrough]];
    case ArgType::Bool:
      if (absent) break;
      if (!v->is_boolean()) throw Error(invalid_type(*v, "a boolean"));
      return v->get<bool>();
    case ArgType::ProjectRecord:
      if (absent) break;
      return read_project_input(*v);
    case ArgType::InvoiceRecord:
      if (absent) break;
      return read_invoice_input(*v);
    case ArgType::EntryList:
      if (absent) break;
      return read_new_entries(*v);
  }
  throw Error("command " + c.name + " missing required key " + spec.key);
}

}  // namespace

std::optional<Answer> dispatch(const CommandTable& table, AppState& app, std::string_view name,
                               CallArgs call) {
  const Command* c = table.find(name);
  if (!c) return std::nullopt;

  for (SharedHandle h : c->handles) {
    if (!registered(app, h))
      return Answer{false, std::string("state not managed for field `") + handle_field(h) +
                               "` on command `" + c->name + "`"};
  }

  Args args;
  for (const ArgSpec& spec : c->args) {
    if (call.raw_bytes)
      return Answer{false, frame(*c, spec.key,
                                 "command " + c->name + " expected a value for key " + spec.key +
                                     " but the IPC call used a bytes payload")};
    const JsonArgs* v = nullptr;
    if (call.json && call.json->is_object()) {
      auto it = call.json->find(spec.key);
      if (it != call.json->end()) v = &*it;
    }
    try {
      args.push(decode(spec, v, *c));
    } catch (const Error& e) {
      return Answer{false, frame(*c, spec.key, e.what())};
    }
  }

  Reply result;
  try {
    result = c->handler(app, args);
  } catch (const Error& e) {
    return Answer{false, e.what()};
  } catch (const std::exception& e) {
    // A handler that broke off half-way (Db is poisoned by then) still gets
    // its one answer: every caller relies on a found name being answered.
    return Answer{false, e.what()};
  }
  try {
    if (result.compact) return Answer{true, std::move(*result.compact)};
    return Answer{true, dump_compact(result.value)};
  } catch (const std::exception& e) {
    return Answer{false, e.what()};
  }
}

void register_core_commands(CommandTable& t) {
  t.add({"get_auto_tracking", {SharedHandle::AutoTracking}, {}, [](AppState& app, const Args&) {
           return Json(app.auto_tracking->load(std::memory_order_relaxed));
         }});
  t.add({"get_browser_detail", {SharedHandle::DomainDetail}, {}, [](AppState& app, const Args&) {
           return Json(app.domain_detail->load(std::memory_order_relaxed));
         }});
  t.add({"get_idle_seconds", {}, {}, [](AppState& app, const Args&) {
           double s = app.idle ? app.idle->idle_seconds() : 0.0;
           if (!std::isfinite(s) || s < 0) s = 0.0;
           return Json(s);
         }});
  t.add({"show_main_window", {}, {}, [](AppState& app, const Args&) {
           if (app.shell) app.shell->show_main_window();
           return Json(nullptr);
         }});
}

}  // namespace bc
