#include "sync/sync_settings.h"

#include <optional>

#include "db/schema.h"
#include "sync/passphrase_item.h"
#include "sync/perform_sync.h"
#include "util/error.h"
#include "util/text.h"

namespace bc::sync {

Json get_sync_info(AppState& app) {
  return app.db->with([&](sqlite::Conn& c) {
    std::optional<std::string> folder = db::get_meta(c, "sync_folder");
    std::optional<std::string> last = db::get_meta(c, "sync_last");
    std::string device = db::get_meta(c, "device_id").value_or("");
    bool automatic = db::get_meta(c, "sync_auto") == std::optional<std::string>("on");
    bool has_pass = kc_get(app).has_value();
    Json out = Json::object();
    out["folder"] = json_opt(folder);
    out["last"] = json_opt(last);
    out["device"] = device;
    out["auto"] = automatic;
    out["has_pass"] = has_pass;
    return out;
  });
}

void set_sync_folder(Db& db, const std::string& folder) {
  db.with([&](sqlite::Conn& c) {
    std::string_view trimmed = trim_white_space(folder);
    if (!trimmed.empty()) {
      db::set_meta(c, "sync_folder", std::string(trimmed));
    } else {
      c.exec("DELETE FROM meta WHERE key IN ('sync_folder','sync_last')");
    }
  });
}

void set_auto_sync(AppState& app, bool enabled, const std::string& passphrase) {
  if (enabled) {
    if (!passphrase.empty()) {
      kc_store(app, passphrase);
    } else if (!kc_get(app)) {
      throw Error(kPassphraseFirst);
    }
    app.db->with([](sqlite::Conn& c) { db::set_meta(c, "sync_auto", "on"); });
    return;
  }
  app.db->with([](sqlite::Conn& c) { db::set_meta(c, "sync_auto", "off"); });
  try {
    kc_clear(app);
  } catch (const Error& e) {
    throw Error(std::string(kClearFailed) + e.what());
  }
}

Json sync_now(AppState& app, const std::string& passphrase) {
  Json out = Json::object();
  out["merged_files"] = perform_sync(app, passphrase);
  return out;
}

}  // namespace bc::sync
