// The merge of peer payloads into the local database: last writer wins per
// id, a deletion winning a tie, the local row winning a record-record tie.
// Change times are compared as byte strings, once in the one Timestamp form.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "sync/sync_payload.h"

namespace bc::sync {

// Whether a remote record of table (projects, time_entries or
// assignment_rules) with this id and change time is to be written: no when
// the local tombstone is as new or newer, or the local row is as new or
// newer. Throws Error with the database's text.
bool should_apply(sqlite::Conn& c, std::string_view table, const std::string& id,
                  const std::string& remote_time);

// Foreign keys off, one BEGIN IMMEDIATE transaction: every payload's
// projects, then entries, then rules, then tombstones, then the orphan
// clean-up; commit. A record or tombstone with a time that does not read is
// passed over, never stored; the other times are stored in the one Timestamp
// form. On any failure the transaction is rolled back and the database's
// text thrown. Foreign keys are switched on again on every path.
// The caller holds Db.
void merge_payloads(sqlite::Conn& c, const std::vector<SyncPayload>& peers);

}  // namespace bc::sync
