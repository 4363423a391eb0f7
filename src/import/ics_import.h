// import_ics: the events of an iCalendar file as finished time entries
// without project, described by their summary.
#pragma once
#include <string>
#include <vector>

#include "db/db_handle.h"
#include "db/sqlite.h"
#include "util/clock.h"
#include "util/ids.h"
#include "import/ics_reader.h"
#include "import/import_result.h"

namespace bc::import {

// Stores the events inside the caller's transaction: an event without a
// readable start or end, ending before it starts, or whose local time a
// clock change skips, is counted as skipped.
ImportResult store_ics(sqlite::Conn& c, const std::vector<IcsEvent>& events, const std::string& now,
                       IdSource& ids);

// The command: read the file before Db is taken, then one BEGIN IMMEDIATE
// transaction.
ImportResult import_ics(Db& db, const Clock& clock, IdSource& ids, const std::string& path);

}  // namespace bc::import
