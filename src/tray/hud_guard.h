// The heads-up window hides when it loses focus. The click on the tray icon
// that took the focus away must not open it again at once, so opening is
// refused for 350 ms after a blur. Both times come from a monotonic clock, so
// a wall clock set back cannot keep the window shut.
#pragma once
#include <cstdint>
#include <optional>

namespace bc::tray {

inline constexpr int64_t kReopenGuardMs = 350;

// blurred_at_ms: when the window last lost focus, none before the first
// time. A blur time after now counts as just now.
bool reopen_allowed(std::optional<int64_t> blurred_at_ms, int64_t now_ms);

}  // namespace bc::tray
