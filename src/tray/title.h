// The running timer as the tray shows it: H:MM:SS, hours unpadded and
// unbounded (0:05:09, 123:04:05).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "util/clock.h"
#include "models/records.h"

namespace bc::tray {

// A negative count shows as 0:00:00.
std::string elapsed_text(int64_t seconds);

// The title for the running entry at now: none when nothing runs or its
// start does not parse; a start in the future counts as no time yet.
std::optional<std::string> title_for(const std::optional<TimeEntry>& running, TimePoint now);

// The title from the database; none also when reading it fails.
std::optional<std::string> current_title(AppState& app);

}  // namespace bc::tray
