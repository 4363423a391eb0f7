#include "dispatch/backup_rows.h"

#include "backup/backup_commands.h"

namespace bc::backup {

void register_commands(CommandTable& t) {
  t.add({"export_backup",
         {SharedHandle::Db},
         {{"path", ArgType::Text}, {"passphrase", ArgType::Text}},
         [](AppState& app, const Args& a) {
           export_backup(*app.db, a.text(0), a.text(1));
           return Json(nullptr);
         }});
  t.add({"import_backup",
         {SharedHandle::Db, SharedHandle::AutoTracking, SharedHandle::DomainDetail},
         {{"path", ArgType::Text}, {"passphrase", ArgType::Text}},
         [](AppState& app, const Args& a) {
           import_backup(app, a.text(0), a.text(1));
           return Json(nullptr);
         }});
}

}  // namespace bc::backup
