// Time entries made and edited by hand: one entry, a batch, an edit, a delete
// and the list of a range. Each call takes Db's lock for its whole run (the
// timestamp checks of create_entry and update_entry come before it) and
// throws Error with the text the user sees.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/clock.h"
#include "util/ids.h"
#include "db/db_handle.h"
#include "models/records.h"

namespace bc::commands {

inline constexpr const char* kEndBeforeStart = "End time must be at or after the start time.";

struct Interval {
  std::string start;
  OptText end;  // none: the entry runs
};

// Both times through canon_ts; an end before the start fails with
// kEndBeforeStart, an end equal to it is a zero-length entry.
Interval normalize_interval(std::string_view start, const OptText& end);

// What the user edits of one entry. None in billable or tags means true and
// no tags on creation, and "keep the stored value" on update.
struct EntryFields {
  OptText project_id;
  std::string description;
  std::string start;
  OptText end;
  std::optional<bool> billable;
  OptText tags;
};

// A running one (no end) first ends every other running entry at now.
TimeEntry create_entry(Db& db, const Clock& clock, IdSource& ids, const EntryFields& f);

// All items in one transaction with one created_at; the first bad item rolls
// the whole batch back and its text is the failure. Returns the count stored.
uint64_t create_entries(Db& db, const Clock& clock, IdSource& ids,
                        const std::vector<NewEntry>& items);

// A null project clears the entry's project; a null end makes it run and ends
// every other running entry at now. An id that names no entry changes
// nothing and fails with "Query returned no rows".
TimeEntry update_entry(Db& db, const Clock& clock, const std::string& id, const EntryFields& f);

// No check that the entry existed.
void delete_entry(Db& db, const std::string& id);

// Entries whose start lies in [from, to], both compared as text exactly as
// given (callers send Timestamps); newest first.
std::vector<TimeEntry> list_entries(Db& db, const std::string& from, const std::string& to);

// The same list as its compact JSON text, each row written as it is read:
// the page's first load of ninety busy days is tens of thousands of rows,
// never held as records first.
std::string list_entries_text(Db& db, const std::string& from, const std::string& to);

}  // namespace bc::commands
