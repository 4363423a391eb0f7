// The hud GtkWindow as toggle_hud sees it. All sizes and positions in GDK's
// logical pixels, the space the tray icon's rectangle comes in.
#pragma once
#include <gtk/gtk.h>

#include "tray/hud_toggle.h"

namespace bc::shell {

class GtkHudWindow final : public tray::HudWindow {
 public:
  explicit GtkHudWindow(GtkWindow* w) : w_(w) {}
  std::optional<bool> visible() override;
  void hide() override;
  std::optional<double> width() override;
  std::optional<double> height() override;
  std::optional<tray::Rect> monitor_at(double x, double y) override;
  std::optional<tray::Rect> own_monitor() override;
  void move(tray::Point p) override;
  void show_and_focus() override;

 private:
  GtkWindow* w_;
  std::optional<tray::Point> placed_;
};

}  // namespace bc::shell
