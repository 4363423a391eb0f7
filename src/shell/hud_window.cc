#include "shell/hud_window.h"

#include <gdk/gdkx.h>

namespace bc::shell {

namespace {

tray::Rect frame_of(GdkMonitor* m) {
  GdkRectangle r;
  gdk_monitor_get_geometry(m, &r);
  return {double(r.x), double(r.y), double(r.width), double(r.height)};
}

}  // namespace

std::optional<bool> GtkHudWindow::visible() { return gtk_widget_get_visible(GTK_WIDGET(w_)) != 0; }

void GtkHudWindow::hide() { gtk_widget_hide(GTK_WIDGET(w_)); }

std::optional<double> GtkHudWindow::width() {
  int w = 0, h = 0;
  gtk_window_get_size(w_, &w, &h);
  if (w <= 1) return std::nullopt;
  return w;
}

std::optional<double> GtkHudWindow::height() {
  int w = 0, h = 0;
  gtk_window_get_size(w_, &w, &h);
  if (h <= 1) return std::nullopt;
  return h;
}

std::optional<tray::Rect> GtkHudWindow::monitor_at(double x, double y) {
  GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(w_));
  GdkMonitor* m = d ? gdk_display_get_monitor_at_point(d, int(x), int(y)) : nullptr;
  if (!m) return std::nullopt;
  return frame_of(m);
}

std::optional<tray::Rect> GtkHudWindow::own_monitor() {
  GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(w_));
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w_));
  GdkMonitor* m = d && gw ? gdk_display_get_monitor_at_window(d, gw) : nullptr;
  if (!m) return std::nullopt;
  return frame_of(m);
}

void GtkHudWindow::move(tray::Point p) {
  placed_ = p;
  gtk_window_move(w_, p.x, p.y);
}

void GtkHudWindow::show_and_focus() {
  GtkWidget* w = GTK_WIDGET(w_);
  gtk_widget_show(w);
  // Some window managers place a window anew when it maps.
  if (placed_) gtk_window_move(w_, placed_->x, placed_->y);
  GdkWindow* gw = gtk_widget_get_window(w);
  // A server timestamp: focus-stealing prevention refuses GDK_CURRENT_TIME.
  guint32 t = gw && GDK_IS_X11_WINDOW(gw) ? gdk_x11_get_server_time(gw) : GDK_CURRENT_TIME;
  gtk_window_present_with_time(w_, t);
}

}  // namespace bc::shell
