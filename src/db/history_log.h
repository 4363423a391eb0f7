// The log the kept whole-history statistics follow across connections and
// launches (stats/history_cache.h).
//
// Triggers in the file log every change of a time entry's times or project,
// whichever connection or program makes it, and count it in history_stamp:
// the count is the stamp of the entries' state, and the log row of the
// change that made count n has seq n. Past kLogLimit rows the log stops
// taking rows but the count goes on, so a reader meets a gap and reads every
// entry instead. The same gap is made on purpose (bump_history_stamp) when
// the triggers may have missed writes. An INSERT OR REPLACE that displaces
// an entry is not seen (as sync's tombstones do not see it); no writer of
// this program makes one. history_kept holds one reader's
// figures and the stamp they were computed at; the reader prunes the log up
// to that stamp.
#pragma once
#include <cstdint>

#include "db/sqlite.h"

namespace bc::db {

inline constexpr int64_t kLogLimit = 1000;

// Tables and triggers, made or brought up to date; safe to run again. A
// trigger that had to be made again bumps the stamp.
void install_history_log(sqlite::Conn& c);

// Whether every trigger of the log is in place on time_entries.
bool history_log_installed(sqlite::Conn& c);

// Moves the stamp on without a log row: every reader starts over.
void bump_history_stamp(sqlite::Conn& c);

}  // namespace bc::db
