// The database file's layout: connection settings, tables, indexes, upgrades
// of older layouts, change-tracking triggers and the meta settings table.
// None of these functions locks anything; callers hold Db where it exists.
#pragma once
#include <optional>
#include <string>

#include "util/clock.h"
#include "db/sqlite.h"

namespace bc::db {

// Creates or upgrades everything, in one transaction; every step is safe to
// run again. Throws Error with SQLite's text of the first statement that
// failed, and then the file is as it was before the call.
void init(sqlite::Conn& c);
// Inserts the default project "General" when there is no project.
void seed_if_empty(sqlite::Conn& c);
// The same, with the creation time given (for tests).
void seed_if_empty(sqlite::Conn& c, TimePoint now);
// The stored value, or none on any failure (absent key included).
std::optional<std::string> get_meta(sqlite::Conn& c, const std::string& key);
// Inserts or replaces. Throws the database error.
void set_meta(sqlite::Conn& c, const std::string& key, const std::string& value);
// Case-sensitive; a probe that cannot run answers false.
bool column_exists(sqlite::Conn& c, const std::string& table, const std::string& column);

// A settings switch is on only when its stored value is exactly "on".
bool meta_switch(sqlite::Conn& c, const std::string& key);

// The change stamp the insert trigger gives a new row of table (one of the
// synced tables) whose id is the SQL expression id: an insert that writes
// updated_at with this expression stores what the trigger would have, and
// spares the trigger's update of the row.
std::string new_row_stamp_sql(const std::string& table, const std::string& id);

// The default project's creation time: RFC 3339 in UTC with "+00:00" and
// 0, 3, 6 or 9 fractional digits, as few as the nanoseconds need.
std::string seed_time_text(TimePoint t);

}  // namespace bc::db
