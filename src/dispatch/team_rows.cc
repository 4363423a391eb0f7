#include "dispatch/team_rows.h"

#include "team/team_commands.h"

namespace bc::team {

void register_commands(CommandTable& t) {
  t.add({"export_team_timesheet",
         {SharedHandle::Db},
         {{"path", ArgType::Text}, {"member", ArgType::Text}, {"from", ArgType::Text}, {"to", ArgType::Text}},
         [](AppState& app, const Args& a) {
           export_team_timesheet(*app.db, a.text(0), a.text(1), a.text(2), a.text(3));
           return Json(nullptr);
         }});
  t.add({"import_team_timesheet", {SharedHandle::Db}, {{"path", ArgType::Text}},
         [](AppState& app, const Args& a) { return Json(import_team_timesheet(*app.db, *app.clock, *app.ids, a.text(0))); }});
  t.add({"list_team_members", {SharedHandle::Db}, {},
         [](AppState& app, const Args&) { return Json(list_team_members(*app.db)); }});
  t.add({"list_team_summary", {SharedHandle::Db}, {},
         [](AppState& app, const Args&) { return Json(list_team_summary(*app.db)); }});
  t.add({"delete_team_member", {SharedHandle::Db}, {{"id", ArgType::Text}},
         [](AppState& app, const Args& a) {
           delete_team_member(*app.db, a.text(0));
           return Json(nullptr);
         }});
}

}  // namespace bc::team
