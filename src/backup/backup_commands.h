// The two backup commands.
//
// export_backup: passphrase of at least 8 characters (Unicode scalar
// values); under Db, gather the rows into the JSON text; outside the lock,
// seal it and put it at path. The file is written beside path and renamed
// over it, so a failed export leaves an earlier backup whole.
//
// import_backup: a file over kMaxBackupFileBytes is refused by its size,
// unread; otherwise read path, open it, read BackupData, check its version;
// then, best effort, the current data unencrypted to
// "pre-restore-snapshot.json" in the data directory; then replace the five
// tables in one transaction; then, still under Db, the two switches from the
// backup's meta and a device_id when the restore left none.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "app/app_state.h"

namespace bc::backup {

inline constexpr size_t kMinPassphraseChars = 8;
inline constexpr const char* kInvalidContents = "Invalid backup contents.";
inline constexpr const char* kSnapshotFileName = "pre-restore-snapshot.json";
// The file is held in memory twice over while it is restored; larger ones
// would exhaust it.
inline constexpr size_t kMaxBackupFileBytes = size_t{1} << 30;

// Both throw Error with the text the interface shows.
void export_backup(Db& db, const std::string& path, const std::string& passphrase);
void import_backup(AppState& app, const std::string& path, const std::string& passphrase);

// Removes a partial safety copy an interrupted restore left in data_dir: it
// holds the data unencrypted. Called at start; failures are ignored.
void remove_snapshot_leftover(const std::filesystem::path& data_dir);

}  // namespace bc::backup
