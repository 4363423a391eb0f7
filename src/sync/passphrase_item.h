// The one secret-store item that holds the sync passphrase for background
// sync: service "com.brindlecove.app", account "sync-passphrase". Nothing
// else keeps the passphrase: not the database, the folder or backups.
#pragma once
#include <optional>
#include <string>

#include "app/app_state.h"

namespace bc::sync {

inline constexpr const char* kKeychainService = "com.brindlecove.app";
inline constexpr const char* kKeychainAccount = "sync-passphrase";

// The stored passphrase, or none. Never fails: no store gives
// "[sync] keychain open failed: <text>" on standard error, a failing store
// "[sync] keychain read failed: <text>"; a missing item writes nothing.
std::optional<std::string> kc_get(AppState& app);

// Replaces the item's passphrase. Throws Error with the store's text.
void kc_store(AppState& app, const std::string& passphrase);

// Deletes the item; a missing one is no error. Throws Error with the store's
// text.
void kc_clear(AppState& app);

// One diagnostic line on standard error, written whole.
void diag_line(const std::string& line);

}  // namespace bc::sync
