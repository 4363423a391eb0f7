// The sync settings commands: get_sync_info, set_sync_folder,
// set_auto_sync, sync_now. They own meta sync_folder, sync_last and
// sync_auto and the keychain item of sync/passphrase_item.h.
#pragma once
#include <string>

#include "app/app_state.h"
#include "util/json.h"

namespace bc::sync {

inline constexpr const char* kPassphraseFirst = "Enter your sync passphrase first.";
inline constexpr const char* kClearFailed =
    "Auto-sync turned off, but clearing the stored passphrase failed: ";

// {"folder", "last", "device", "auto", "has_pass"}. Fails only with the
// poisoned-lock text.
Json get_sync_info(AppState& app);
// Trims Unicode white space; empty deletes sync_folder and sync_last.
void set_sync_folder(Db& db, const std::string& folder);
// On: stores a non-empty passphrase (or needs a stored one), then
// sync_auto "on". Off: sync_auto "off", then deletes the stored passphrase.
void set_auto_sync(AppState& app, bool enabled, const std::string& passphrase);
// {"merged_files": n}. Never touches the keychain or sync_auto.
Json sync_now(AppState& app, const std::string& passphrase);

}  // namespace bc::sync
