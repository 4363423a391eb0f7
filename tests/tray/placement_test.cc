#include "tray/placement.h"

#include <gtest/gtest.h>

namespace bc::tray {
namespace {

TEST(PlaceHud, Table) {
  const Rect screen{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    Rect icon;
    std::optional<double> width, height;
    std::optional<Rect> monitor;
    Point want;
  };
  const Case cases[] = {
      {"centred under the icon, 6 px below", {900, 0, 32, 30}, 340, 424, screen, {746, 36}},
      {"near the right edge: 8 px inside", {1887, 1, 32, 30}, 340, 424, screen, {1572, 37}},
      {"near the left edge: 8 px inside", {2, 0, 20, 24}, 340, 424, screen, {8, 30}},
      {"unreadable width counts as 340", {1000, 0, 20, 20}, std::nullopt, 424, screen, {840, 26}},
      {"no monitor: no clamping", {1900, 0, 40, 20}, 340, 424, std::nullopt, {1750, 26}},
      {"narrow monitor: left margin wins", {100, 0, 20, 20}, 340, 424, Rect{0, 0, 300, 800}, {8, 26}},
      {"second monitor to the right", {1930, 0, 20, 20}, 340, 424, Rect{1920, 0, 1280, 1024}, {1928, 26}},
      {"bottom panel: opens above the icon", {900, 1050, 30, 30}, 340, 424, screen, {745, 620}},
      {"bottom panel, height unknown: stays below", {900, 1050, 30, 30}, 340, std::nullopt, screen, {745, 1086}},
      {"halves round away from zero", {100, 0.5, 1, 2}, 100, 10, std::nullopt, {51, 9}},
      {"negative halves too", {-60, -9.5, 1, 1}, 100, 10, std::nullopt, {-110, -3}},
  };
  for (const Case& c : cases) EXPECT_EQ(place_hud(c.icon, c.width, c.height, c.monitor), c.want) << c.what;
}

}  // namespace
}  // namespace bc::tray
