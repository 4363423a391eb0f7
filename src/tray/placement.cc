#include "tray/placement.h"

#include <algorithm>
#include <cmath>

namespace bc::tray {

namespace {

constexpr double kEdgeMargin = 8;
constexpr double kGapBelowIcon = 6;

int round_half_away(double v) { return static_cast<int>(std::round(v)); }

}  // namespace

Point place_hud(const Rect& icon, std::optional<double> width, std::optional<double> height,
                const std::optional<Rect>& monitor) {
  double w = width.value_or(kFallbackHudWidth);
  double left = icon.x + icon.w / 2 - w / 2;
  double top = icon.y + icon.h + kGapBelowIcon;
  if (monitor) {
    left = std::min(left, monitor->x + monitor->w - w - kEdgeMargin);
    left = std::max(left, monitor->x + kEdgeMargin);
    if (height && top + *height > monitor->y + monitor->h)
      top = icon.y - kGapBelowIcon - *height;
  }
  return {round_half_away(left), round_half_away(top)};
}

}  // namespace bc::tray
