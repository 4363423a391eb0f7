// The two tracking switches. Each is stored in meta ("on"/"off") and mirrored
// in a shared flag that the activity sampler reads on every tick. The flag
// changes only after the setting is stored and Db released, so the sampler
// never acts on a choice that failed to be saved.
#pragma once
#include <atomic>

#include "db/db_handle.h"

namespace bc::commands {

// meta "auto_tracking", flag AutoTracking.
void set_auto_tracking(Db& db, std::atomic<bool>& flag, bool enabled);
// meta "browser_detail", flag DomainDetail.
void set_browser_detail(Db& db, std::atomic<bool>& flag, bool enabled);

}  // namespace bc::commands
