#include "dispatch/sync_rows.h"

#include "sync/sync_settings.h"

namespace bc::sync {

void register_commands(CommandTable& t) {
  t.add({"get_sync_info", {SharedHandle::Db}, {}, [](AppState& app, const Args&) {
           return get_sync_info(app);
         }});
  t.add({"set_sync_folder", {SharedHandle::Db}, {{"folder", ArgType::Text}},
         [](AppState& app, const Args& a) {
           set_sync_folder(*app.db, a.text(0));
           return Json(nullptr);
         }});
  t.add({"set_auto_sync",
         {SharedHandle::Db},
         {{"enabled", ArgType::Bool}, {"passphrase", ArgType::Text}},
         [](AppState& app, const Args& a) {
           set_auto_sync(app, a.boolean(0), a.text(1));
           return Json(nullptr);
         }});
  // Only the application handle: perform_sync takes Db itself, after the
  // passphrase test and the sync lock.
  t.add({"sync_now", {}, {{"passphrase", ArgType::Text}},
         [](AppState& app, const Args& a) { return sync_now(app, a.text(0)); }});
}

}  // namespace bc::sync
