// Start-up repair of the times that reached the database from sync files and
// backups before every such time was checked and put in the one Timestamp
// form on arrival. Text order is time order only in that form.
#pragma once
#include "db/sqlite.h"

namespace bc::db {

// In one transaction, run after db::init and db::seed_if_empty (the seed's
// creation time is in another form too):
// - drops every tombstone whose deleted_at does not read as a time: it sorts
//   after every real change, so it would hide its record for good; the
//   record can then come back from a backup or a peer;
// - rewrites every other time of projects, time_entries, assignment_rules,
//   activity_segments and tombstones that reads but is in another form in
//   the form canon_ts gives, without marking a row changed for sync: no
//   change stamp moves and no tombstone is written.
// A record time that does not read stays as it is. The rows to look at are
// found through partial indexes of them alone (idx_<table>_odd_times, made
// here on the first start), so a start does not read the history. Throws
// Error with the database's text, and then nothing has changed.
void repair_stored_times(sqlite::Conn& c);

}  // namespace bc::db
