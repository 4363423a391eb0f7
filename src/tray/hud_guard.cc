#include "tray/hud_guard.h"

namespace bc::tray {

bool reopen_allowed(std::optional<int64_t> blurred_at_ms, int64_t now_ms) {
  if (!blurred_at_ms) return true;
  int64_t since = now_ms - *blurred_at_ms;
  if (since < 0) since = 0;
  return since >= kReopenGuardMs;
}

}  // namespace bc::tray
