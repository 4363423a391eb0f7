// toggle_hud: a click on the tray icon shows the heads-up window under the
// icon, or hides it when it is showing. The window itself is behind HudWindow
// so the logic runs without a display.
#pragma once
#include <cstdint>
#include <optional>

#include "util/events.h"
#include "tray/hud_guard.h"
#include "tray/placement.h"

namespace bc::tray {

inline constexpr const char* kHudLabel = "hud";

class HudWindow {
 public:
  virtual ~HudWindow() = default;
  virtual std::optional<bool> visible() = 0;  // none when it cannot be asked
  virtual void hide() = 0;
  virtual std::optional<double> width() = 0;  // outer size; none when unreadable
  virtual std::optional<double> height() = 0;
  // Full frame of the monitor containing the point, of the one holding the window.
  virtual std::optional<Rect> monitor_at(double x, double y) = 0;
  virtual std::optional<Rect> own_monitor() = 0;
  virtual void move(Point p) = 0;
  virtual void show_and_focus() = 0;
};

// hud may be null (no such window): then nothing happens. blurred_at_ms and
// now_ms are monotonic milliseconds (see reopen_allowed). Every failure of a
// window operation is ignored. Sends "hud-shown" to the hud window alone
// after showing it.
void toggle_hud(HudWindow* hud, const Rect& icon, std::optional<int64_t> blurred_at_ms,
                int64_t now_ms, EventSink* events);

}  // namespace bc::tray
