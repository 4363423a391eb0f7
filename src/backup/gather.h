// gather: the one reader of the database for backups and the safety copy.
// Five queries in this order, each read to its end before the next:
// projects, time_entries, activity_segments, assignment_rules, and meta
// without device_id, sync_folder and sync_last. No ORDER BY: rows come in
// table-scan order. The caller holds Db.
#pragma once
#include "backup/backup_data.h"
#include "db/sqlite.h"

namespace bc::backup {

// Hands every record to sink as it is read (valid during the call only). A row whose value does not fit
// its field (NULL or a non-integer flag, NULL or non-text in a required text
// column, text in a number column) throws Error with the database layer's
// text; the sink may then hold part of the data.
void gather(sqlite::Conn& c, BackupSink& sink);

}  // namespace bc::backup
