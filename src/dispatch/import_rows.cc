#include "dispatch/import_rows.h"

#include "import/calendar_preview.h"
#include "import/csv_import.h"
#include "import/ics_import.h"

namespace bc::import {

void register_commands(CommandTable& t) {
  t.add({"import_csv", {SharedHandle::Db}, {{"path", ArgType::Text}},
         [](AppState& app, const Args& a) { return Json(import_csv(*app.db, *app.clock, *app.ids, a.text(0))); }});
  t.add({"import_ics", {SharedHandle::Db}, {{"path", ArgType::Text}},
         [](AppState& app, const Args& a) { return Json(import_ics(*app.db, *app.clock, *app.ids, a.text(0))); }});
  t.add({"read_calendar_events",
         {},
         {{"path", ArgType::Text}, {"from", ArgType::Text}, {"to", ArgType::Text}},
         [](AppState&, const Args& a) {
           return Json(read_calendar_events(a.text(0), a.text(1), a.text(2)));
         }});
}

}  // namespace bc::import
