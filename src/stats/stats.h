// Statistics over finished time entries: seconds per local day, per project
// and a summary of the whole history. Read-only. The forms that take Db are
// the commands and lock it for the call; the sqlite::Conn forms run under the
// lock their caller holds.
//
// The two whole-history figures are kept with the connection and in the
// file, and brought up to date with the rows written since (history_cache.h):
// a call after a small change, or a new process's first, costs what changed,
// not what is stored.
#pragma once
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "util/clock.h"
#include "db/db_handle.h"
#include "db/sqlite.h"
#include "models/records.h"
#include "time/local_time.h"

namespace bc::commands {

// Seconds per local calendar date, ascending. A date that received any slice
// of time has a key, even when the slice was shorter than a second.
using DayMap = std::map<local::Date, int64_t>;

// Every finished entry that overlaps [from, to], clamped to it and split at
// each local midnight (the earliest instant whose local date is after the
// slice's date), at most 5,000 slices per entry. Bounds are any RFC 3339
// texts; unreadable ones throw "bad from: " / "bad to: " + the reason.
// Entries whose stored times do not parse are skipped.
// Whole local days well inside the range come from the kept day figures
// (history_cache.h) when they give the same answer; the ends, and any range
// they cannot serve, are read from the rows.
DayMap day_totals_map(sqlite::Conn& c, std::string_view from, std::string_view to);
// The same from the rows alone.
DayMap scanned_day_totals(sqlite::Conn& c, std::string_view from, std::string_view to);

std::vector<DayTotal> daily_totals(sqlite::Conn& c, std::string_view from, std::string_view to);

// Whole finished entries summed per project, rounded once per project.
// A project none of whose times SQLite can read is left out.
std::vector<ProjectTotal> project_totals(sqlite::Conn& c);

// Day figures from 1970 to one day after now; the longest session over all
// finished entries, measured whole.
AllTimeStats all_time_stats(sqlite::Conn& c, const Clock& clock);

// The three commands.
std::vector<DayTotal> daily_totals(Db& db, std::string_view from, std::string_view to);
std::vector<ProjectTotal> project_totals(Db& db);
AllTimeStats all_time_stats(Db& db, const Clock& clock);

// The same two, computed from every stored entry without the cache.
std::vector<ProjectTotal> fresh_project_totals(sqlite::Conn& c);
AllTimeStats fresh_all_time_stats(sqlite::Conn& c, const Clock& clock);

}  // namespace bc::commands
