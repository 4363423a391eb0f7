#include "window_snapshot.h"

#include <glib/gstdio.h>

#include <cstdio>
#include <string>

namespace bc::e2e {

bool write_window_snapshot(shell::ShellHost& host, std::string_view label, const std::string& target) {
  GtkWidget* view = GTK_WIDGET(host.view(label));
  if (target.empty() || !view) return false;
  GtkWidget* top = gtk_widget_get_toplevel(view);
  GdkWindow* gw = gtk_widget_get_window(top);
  int x = 0, y = 0;
  if (!gw || !gtk_widget_translate_coordinates(view, top, 0, 0, &x, &y)) {
    std::fprintf(stderr, "[e2e] snapshot: the %.*s window is not on screen\n", int(label.size()),
                 label.data());
    return false;
  }
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gw, x, y, gtk_widget_get_allocated_width(view),
                                             gtk_widget_get_allocated_height(view));
  if (!pb) {
    std::fprintf(stderr, "[e2e] snapshot: the window's pixels could not be read\n");
    return false;
  }
  std::string tmp = target + ".part";
  GError* err = nullptr;
  bool saved = gdk_pixbuf_save(pb, tmp.c_str(), "png", &err, nullptr);
  if (saved) {
    g_rename(tmp.c_str(), target.c_str());
  } else {
    std::fprintf(stderr, "[e2e] snapshot: %s\n", err ? err->message : "not written");
    if (err) g_error_free(err);
  }
  g_object_unref(pb);
  return saved;
}

}  // namespace bc::e2e
