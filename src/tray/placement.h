// Where the heads-up window drops down: centred under the tray icon, 6 pixels
// below it, kept 8 pixels inside the icon's monitor. All in one coordinate
// space (GDK's logical pixels).
#pragma once
#include <optional>

namespace bc::tray {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Used when the window's width cannot be read.
inline constexpr double kFallbackHudWidth = 340;

// monitor: the full frame of the monitor holding the icon (or the window),
// none for no clamping. A monitor narrower than the window plus 16 pixels
// keeps the left margin. When the height is known and the window would run
// past the monitor's bottom (a panel at the bottom of the screen), it opens
// above the icon instead. Halves round away from zero.
Point place_hud(const Rect& icon, std::optional<double> width, std::optional<double> height,
                const std::optional<Rect>& monitor);

}  // namespace bc::tray
