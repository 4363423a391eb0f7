// One sync pass between this installation and the sync folder: check the
// passphrase against the own device file, read every peer device file, merge
// them, rewrite the own file, store sync_last.
//
// Lock order: app.sync_lock for the whole pass, then Db four separate times
// (settings, merge, export, sync_last); Db is never held while files are
// read, opened, sealed or written.
#pragma once
#include <cstdint>
#include <string>

#include "app/app_state.h"

namespace bc::sync {

inline constexpr const char* kEnterPassphrase = "Enter your sync passphrase.";
inline constexpr const char* kNotSetUp = "Sync isn't set up yet.";
inline constexpr const char* kWrongSyncPassphrase = "Wrong passphrase for this sync folder.";
inline constexpr const char* kDeviceSuffix = ".bcsync";
// Larger peer files are passed over by their size, unread; exactly this
// size is read. A larger own file fails the pass, also unread. The bound keeps a hostile file from exhausting memory and is
// far above what heavy use writes (200,000 entries seal to about 64 MB). A
// pass whose own file would be larger fails instead of writing a file that
// every peer would pass over.
inline constexpr size_t kMaxDeviceFileBytes = size_t{512} << 20;

// The number of peer files merged, or Error with the text the user sees.
uint64_t perform_sync(AppState& app, const std::string& passphrase);

// The own device file's name: device_id + ".bcsync", or ".bcsync" alone when
// the id is missing. An id that is not a canonical version-4 UUID (restored
// or edited by hand) names no file: Error "Invalid device id.".
std::string device_file_name(const std::string& device_id);

}  // namespace bc::sync
