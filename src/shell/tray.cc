#include "shell/tray.h"

#include <gio/gio.h>

#include <iostream>
#include <memory>

#include "shell/hud_window.h"
#include "tray/hud_toggle.h"
#include "tray/timer_toggle.h"
#include "tray/title.h"
#include "util/error.h"

namespace bc::shell {

namespace {

TrayItem* g_item = nullptr;  // lives as long as the process

constexpr guint kTickMs = 1000;
constexpr guint kHostCheckMs = 5000;

// A StatusNotifier watcher on the session bus means AppIndicator items are
// shown (KDE, GNOME with the extension, ...); XEmbed icons there may not be.
bool status_notifier_watcher_runs() {
  GError* err = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
  if (!bus) {
    g_clear_error(&err);
    return false;
  }
  GVariant* r = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &err);
  g_object_unref(bus);
  if (!r) {
    g_clear_error(&err);
    return false;
  }
  gboolean owned = FALSE;
  g_variant_get(r, "(b)", &owned);
  g_variant_unref(r);
  return owned;
}

}  // namespace

void setup_tray(ShellHost& host) {
  if (g_item) return;
  GdkPixbuf* icon = draw_tray_icon(44);
  if (!icon) throw Error("could not draw the tray icon");
  g_item = status_notifier_watcher_runs() ? make_indicator_item(host, icon)
                                          : make_status_icon_item(host, icon);
  g_object_unref(icon);
  if (!g_item) throw Error("could not create the tray item");
  g_timeout_add(kHostCheckMs, +[](gpointer) -> gboolean {
    if (g_item && !g_item->shown())
      std::cerr << "[tray] no system tray shows the Brindlecove icon; launch Brindlecove again "
                   "to bring its window back"
                << std::endl;
    return G_SOURCE_REMOVE;
  }, nullptr);
}

TrayItem* tray_item() { return g_item; }

void update_tray_title(ShellHost& host) {
  if (!g_item) return;
  g_item->set_title(tray::current_title(host.app()));
}

void start_tray_title_ticker(ShellHost& host) {
  g_timeout_add(kTickMs, +[](gpointer h) -> gboolean {
    update_tray_title(*static_cast<ShellHost*>(h));
    return G_SOURCE_CONTINUE;
  }, &host);
}

void tray_toggle_timer(ShellHost& host) {
  try {
    tray::toggle_timer(host.app());
  } catch (const std::exception&) {
    // Its callers, the menu and the shortcut, have nowhere to show a failure.
  }
  update_tray_title(host);
}

void toggle_hud(ShellHost& host, const tray::Rect& icon) {
  GtkWindow* w = host.window(tray::kHudLabel);
  std::unique_ptr<GtkHudWindow> hud;
  if (w) hud = std::make_unique<GtkHudWindow>(w);
  tray::toggle_hud(hud.get(), icon, host.hud_blurred_at_ms(), monotonic_ms(), &host.events());
}

}  // namespace bc::shell
