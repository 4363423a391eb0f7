// The timer: a running timer is the time_entries row whose end is NULL.
// These are plain calls on Db so that the tray and the shortcut can use them
// without the dispatcher; the command rows are thin wrappers around them.
// Each takes Db's lock for its whole run and throws Error with the text the
// user sees.
#pragma once
#include <optional>
#include <string>

#include "util/clock.h"
#include "util/ids.h"
#include "db/db_handle.h"
#include "models/records.h"

namespace bc::commands {

// Ends every running entry at now (one that starts later ends at its start)
// and starts a new one at now, in one transaction. The description is stored trimmed of white space.
TimeEntry start_timer(Db& db, const Clock& clock, IdSource& ids, const OptText& project_id,
                      const std::string& description);

// Ends the entry at now if it still runs (one that starts later ends at its
// start); an ended entry keeps its end.
// "Query returned no rows" for an unknown id.
TimeEntry stop_timer(Db& db, const Clock& clock, const std::string& id);

// The running entry with the latest start, if any.
std::optional<TimeEntry> get_running_entry(Db& db);

}  // namespace bc::commands
