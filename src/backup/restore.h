// The restore's replacement of the data: one transaction that empties
// assignment_rules, activity_segments, time_entries, meta and projects and
// inserts a backup's content. The caller holds Db.
#pragma once
#include "backup/backup_data.h"
#include "db/sqlite.h"

namespace bc::backup {

// Throws Error with the database's text (a duplicate id, a duplicate rule
// pair or meta key, an entry or rule whose project is not in the backup...);
// the transaction is then rolled back and the five tables are as before.
//
// The delete triggers tombstone every id they remove; the tombstones of the
// ids the backup brings back are removed again, or the next sync would see a
// deletion as new as the restored row and delete it everywhere. device_id,
// sync_folder and sync_last pairs are never taken: the id names this
// installation's file in the sync folder. The restore stores a new id.
void replace_data(sqlite::Conn& c, const BackupData& data);

// The inserting half of replace_data, in the caller's transaction, into
// tables that hold none of the backup's keys (the restore benchmark's floor
// runs it on a fresh database). Same meta rule and errors as above.
void insert_rows(sqlite::Conn& c, const BackupData& data);

}  // namespace bc::backup
