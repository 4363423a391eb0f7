// The command table's rows for the timer, entries, projects, rules, activity
// and the switches. Each row names its arguments by key and type and hands
// them to the call of the same name; the work is in the files included below.
// The long lists are written as text directly (models/record_text.h).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "commands/activity_list.h"
#include "dispatch/command_rows.h"
#include "commands/entries.h"
#include "commands/projects.h"
#include "commands/rules.h"
#include "commands/switches.h"
#include "commands/timer.h"
#include "models/record_json.h"
#include "models/record_text.h"

namespace bc::commands {

namespace {

using A = ArgType;
constexpr SharedHandle kDb = SharedHandle::Db;

// The six editable fields of an entry, as create_entry and update_entry take
// them.
const std::vector<ArgSpec> kEntryArgs = {{"projectId", A::OptionalText}, {"description", A::Text},
                                         {"start", A::Text},             {"end", A::OptionalText},
                                         {"billable", A::OptionalBool},  {"tags", A::OptionalText}};

// Where the argument of this key stands in a row's arguments.
size_t arg_at(const std::vector<ArgSpec>& specs, std::string_view key) {
  for (size_t i = 0; i < specs.size(); ++i)
    if (specs[i].key == key) return i;
  throw std::logic_error("no argument " + std::string(key));
}

// The row's arguments: `own` first, then the entry's fields.
std::vector<ArgSpec> with_entry_args(std::vector<ArgSpec> own) {
  own.insert(own.end(), kEntryArgs.begin(), kEntryArgs.end());
  return own;
}

// The entry's fields of a row with these arguments, each found by its key.
EntryFields entry_fields(const Args& a, const std::vector<ArgSpec>& specs) {
  return {a.opt_text(arg_at(specs, "projectId")), a.text(arg_at(specs, "description")),
          a.text(arg_at(specs, "start")),         a.opt_text(arg_at(specs, "end")),
          a.opt_bool(arg_at(specs, "billable")),  a.opt_text(arg_at(specs, "tags"))};
}

void register_timer(CommandTable& t) {
  t.add({"get_running_entry", {kDb}, {}, [](AppState& app, const Args&) {
           return json_opt(get_running_entry(*app.db));
         }});
  t.add({"start_timer", {kDb}, {{"projectId", A::OptionalText}, {"description", A::Text}},
         [](AppState& app, const Args& a) {
           return Json(start_timer(*app.db, *app.clock, *app.ids, a.opt_text(0), a.text(1)));
         }});
  t.add({"stop_timer", {kDb}, {{"id", A::Text}}, [](AppState& app, const Args& a) {
           return Json(stop_timer(*app.db, *app.clock, a.text(0)));
         }});
}

void register_entries(CommandTable& t) {
  const std::vector<ArgSpec> create_args = with_entry_args({});
  t.add({"create_entry", {kDb}, create_args, [create_args](AppState& app, const Args& a) {
           return Json(create_entry(*app.db, *app.clock, *app.ids, entry_fields(a, create_args)));
         }});
  t.add({"create_entries", {kDb}, {{"entries", A::EntryList}}, [](AppState& app, const Args& a) {
           return Json(create_entries(*app.db, *app.clock, *app.ids, a.new_entries(0)));
         }});
  const std::vector<ArgSpec> update_args = with_entry_args({{"id", A::Text}});
  t.add({"update_entry", {kDb}, update_args, [update_args](AppState& app, const Args& a) {
           return Json(update_entry(*app.db, *app.clock, a.text(arg_at(update_args, "id")),
                                    entry_fields(a, update_args)));
         }});
  t.add({"delete_entry", {kDb}, {{"id", A::Text}}, [](AppState& app, const Args& a) {
           delete_entry(*app.db, a.text(0));
           return Json(nullptr);
         }});
  t.add({"list_entries", {kDb}, {{"from", A::Text}, {"to", A::Text}},
         [](AppState& app, const Args& a) {
           return Reply::text(list_entries_text(*app.db, a.text(0), a.text(1)));
         }});
}

void register_projects(CommandTable& t) {
  t.add({"list_projects", {kDb}, {{"includeArchived", A::Bool}}, [](AppState& app, const Args& a) {
           return Reply::text(json_text(list_projects(*app.db, a.boolean(0))));
         }});
  t.add({"create_project", {kDb}, {{"input", A::ProjectRecord}}, [](AppState& app, const Args& a) {
           return Json(create_project(*app.db, *app.clock, *app.ids, a.project_input(0)));
         }});
  t.add({"update_project", {kDb}, {{"id", A::Text}, {"input", A::ProjectRecord}},
         [](AppState& app, const Args& a) {
           return Json(update_project(*app.db, a.text(0), a.project_input(1)));
         }});
  t.add({"delete_project", {kDb}, {{"id", A::Text}}, [](AppState& app, const Args& a) {
           delete_project(*app.db, a.text(0));
           return Json(nullptr);
         }});
}

void register_rules(CommandTable& t) {
  t.add({"list_rules", {kDb}, {}, [](AppState& app, const Args&) {
           return Reply::text(json_text(list_rules(*app.db)));
         }});
  t.add({"create_rule",
         {kDb},
         {{"matchType", A::Text}, {"pattern", A::Text}, {"projectId", A::Text}},
         [](AppState& app, const Args& a) {
           return Json(create_rule(*app.db, *app.clock, *app.ids, a.text(0), a.text(1), a.text(2)));
         }});
  t.add({"delete_rule", {kDb}, {{"id", A::Text}}, [](AppState& app, const Args& a) {
           delete_rule(*app.db, a.text(0));
           return Json(nullptr);
         }});
}

void register_activity(CommandTable& t) {
  t.add({"list_activity", {kDb}, {{"from", A::Text}, {"to", A::Text}},
         [](AppState& app, const Args& a) {
           return Reply::text(json_text(list_activity(*app.db, a.text(0), a.text(1))));
         }});
  t.add({"set_auto_tracking",
         {SharedHandle::AutoTracking, kDb},
         {{"enabled", A::Bool}},
         [](AppState& app, const Args& a) {
           set_auto_tracking(*app.db, *app.auto_tracking, a.boolean(0));
           return Json(nullptr);
         }});
  t.add({"set_browser_detail",
         {SharedHandle::DomainDetail, kDb},
         {{"enabled", A::Bool}},
         [](AppState& app, const Args& a) {
           set_browser_detail(*app.db, *app.domain_detail, a.boolean(0));
           return Json(nullptr);
         }});
}

}  // namespace

void register_tracking(CommandTable& t) {
  register_timer(t);
  register_entries(t);
  register_projects(t);
  register_rules(t);
  register_activity(t);
}

}  // namespace bc::commands
