// Reading time_entries rows into TimeEntry. Every query whose rows become
// TimeEntry selects kEntryColumns, so map_entry can take them by position.
#pragma once
#include <string>

#include "db/record_rows.h"
#include "db/sqlite.h"
#include "models/records.h"

namespace bc::commands {

// "SELECT id, project_id, description, start, end, billable, tags, created_at"
inline const std::string& kEntryColumns = sqlite::select_fields<TimeEntry>();

// One row of a query that selects kEntryColumns. Throws on a column of the
// wrong type (see db/record_rows.h).
TimeEntry map_entry(const sqlite::Stmt& s);

// The entry with this id; "Query returned no rows" when there is none.
TimeEntry fetch_entry(sqlite::Conn& c, const std::string& id);

}  // namespace bc::commands
