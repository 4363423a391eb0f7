// The recorded activity segments that overlap a time range. The sampler
// writes them on its own connection; this only reads.
#pragma once
#include <string>
#include <vector>

#include "db/db_handle.h"
#include "models/records.h"

namespace bc::commands {

// Segments with end >= from and start <= to (both inclusive), newest start
// first. Both bounds pass through canon_ts, after Db is locked.
std::vector<ActivitySegment> list_activity(Db& db, const std::string& from, const std::string& to);

}  // namespace bc::commands
