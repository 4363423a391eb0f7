#include "tray/hud_toggle.h"

namespace bc::tray {

void toggle_hud(HudWindow* hud, const Rect& icon, std::optional<int64_t> blurred_at_ms,
                int64_t now_ms, EventSink* events) {
  if (!hud) return;
  if (hud->visible().value_or(false)) {
    hud->hide();
    return;
  }
  if (!reopen_allowed(blurred_at_ms, now_ms)) return;
  std::optional<Rect> monitor = hud->monitor_at(icon.x, icon.y);
  if (!monitor) monitor = hud->own_monitor();
  hud->move(place_hud(icon, hud->width(), hud->height(), monitor));
  hud->show_and_focus();
  if (events) events->emit_to(kHudLabel, "hud-shown", nullptr);
}

}  // namespace bc::tray
