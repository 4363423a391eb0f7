#include "window_snapshot.h"

#include <glib-unix.h>
#include <glib/gstdio.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bc::e2e {

namespace {

void write_snapshot(shell::ShellHost& host) {
  const char* target = std::getenv("BC_E2E_SHOT_FILE");
  GtkWidget* view = GTK_WIDGET(host.view("main"));
  if (!target || !*target || !view) return;
  GtkWidget* top = gtk_widget_get_toplevel(view);
  GdkWindow* gw = gtk_widget_get_window(top);
  int x = 0, y = 0;
  if (!gw || !gtk_widget_translate_coordinates(view, top, 0, 0, &x, &y)) {
    std::fprintf(stderr, "[e2e] snapshot: the main window is not on screen\n");
    return;
  }
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gw, x, y, gtk_widget_get_allocated_width(view),
                                             gtk_widget_get_allocated_height(view));
  if (!pb) {
    std::fprintf(stderr, "[e2e] snapshot: the window's pixels could not be read\n");
    return;
  }
  std::string tmp = std::string(target) + ".part";
  GError* err = nullptr;
  if (gdk_pixbuf_save(pb, tmp.c_str(), "png", &err, nullptr)) {
    g_rename(tmp.c_str(), target);
  } else {
    std::fprintf(stderr, "[e2e] snapshot: %s\n", err ? err->message : "not written");
    if (err) g_error_free(err);
  }
  g_object_unref(pb);
}

}  // namespace

void install_snapshot_on_signal(shell::ShellHost& host) {
  g_unix_signal_add(SIGUSR1, +[](gpointer h) -> gboolean {
    write_snapshot(*static_cast<shell::ShellHost*>(h));
    return G_SOURCE_CONTINUE;
  }, &host);
}

}  // namespace bc::e2e
