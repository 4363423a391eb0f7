#include "test_control.h"

#include <glib-unix.h>
#include <glib/gstdio.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/tray.h"
#include "window_snapshot.h"

namespace bc::e2e {

namespace {

// A tray icon's rectangle at the top right of the primary monitor, where a
// panel's notification area usually sits.
tray::Rect icon_at_top_right() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 1280, 800};
  if (monitor) gdk_monitor_get_geometry(monitor, &area);
  return tray::Rect{double(area.x + area.width - 48), double(area.y), 24, 24};
}

void run_command(shell::ShellHost& host, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "toggle-hud") {
    shell::toggle_hud(host, icon_at_top_right());
  } else if (verb == "snapshot") {
    std::string label, path;
    in >> label >> std::ws;
    std::getline(in, path);
    if (!write_window_snapshot(host, label, path))
      std::fprintf(stderr, "[e2e] control: no snapshot of %s written\n", label.c_str());
  } else if (!verb.empty()) {
    std::fprintf(stderr, "[e2e] control: unknown command %s\n", verb.c_str());
  }
}

void run_control_file(shell::ShellHost& host) {
  const char* file = std::getenv("BC_E2E_CONTROL_FILE");
  if (!file || !*file) return;
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "[e2e] control: cannot read %s\n", file);
    return;
  }
  for (std::string line; std::getline(in, line);) run_command(host, line);
  in.close();
  g_remove(file);
}

}  // namespace

void install_control_on_signal(shell::ShellHost& host) {
  g_unix_signal_add(SIGUSR2, +[](gpointer h) -> gboolean {
    run_control_file(*static_cast<shell::ShellHost*>(h));
    return G_SOURCE_CONTINUE;
  }, &host);
}

}  // namespace bc::e2e
