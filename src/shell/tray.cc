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

constexpr guint kTickMs = 1000;
constexpr guint kHostCheckMs = 5000;
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// An AppIndicator item shows only where a StatusNotifier host (a panel that
// draws the items) has registered with the watcher; a watcher alone draws
// nothing. So the kind of item follows the watcher and its hosts, and the
// XEmbed icon stands in whenever no host is there.
struct Tray {
  ShellHost* host = nullptr;
  GdkPixbuf* icon = nullptr;
  GDBusConnection* bus = nullptr;
  std::unique_ptr<TrayItem> item;
  bool indicator = false;
  bool watcher_owned = false;
  unsigned generation = 0;  // of the host question in flight
};

Tray* g_tray = nullptr;  // lives as long as the process

void use_kind(bool indicator) {
  Tray& t = *g_tray;
  if (t.item && t.indicator == indicator) return;
  std::optional<std::string> title = t.item ? t.item->title() : std::nullopt;
  t.item.reset();  // the old kind leaves the panel before the new one joins
  try {
    t.item.reset(indicator ? make_indicator_item(*t.host, t.icon)
                           : make_status_icon_item(*t.host, t.icon));
  } catch (const std::exception& e) {
    if (!indicator) throw;
    std::cerr << "[tray] " << e.what() << std::endl;
    indicator = false;
    t.item.reset(make_status_icon_item(*t.host, t.icon));
  }
  t.indicator = indicator;
  if (title) t.item->set_title(title);
}

void ask_for_host() {
  Tray& t = *g_tray;
  unsigned gen = ++t.generation;
  if (!t.bus || !t.watcher_owned) return use_kind(false);
  g_dbus_connection_call(
      t.bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
      +[](GObject* src, GAsyncResult* res, gpointer data) {
        unsigned asked = GPOINTER_TO_UINT(data);
        GVariant* r = g_dbus_connection_call_finish(G_DBUS_CONNECTION(src), res, nullptr);
        bool host = false;
        if (r) {
          GVariant* v = nullptr;
          g_variant_get(r, "(v)", &v);
          host = g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(v);
          g_variant_unref(v);
          g_variant_unref(r);
        }
        if (!g_tray || asked != g_tray->generation) return;  // a later question is out
        try {
          use_kind(host);
        } catch (const std::exception& e) {
          std::cerr << "[tray] " << e.what() << std::endl;
        }
      },
      GUINT_TO_POINTER(gen));
}

bool host_registered_now() {
  Tray& t = *g_tray;
  if (!t.bus) return false;
  GVariant* r = g_dbus_connection_call_sync(
      t.bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
  if (!r) return false;
  GVariant* v = nullptr;
  g_variant_get(r, "(v)", &v);
  bool host = g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(v);
  g_variant_unref(v);
  g_variant_unref(r);
  return host;
}

void follow_watcher() {
  Tray& t = *g_tray;
  GError* err = nullptr;
  t.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
  if (!t.bus) {
    g_clear_error(&err);
    return;
  }
  auto reask = +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                   GVariant*, gpointer) { ask_for_host(); };
  for (const char* sig : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
    g_dbus_connection_signal_subscribe(t.bus, nullptr, kWatcherName, sig, kWatcherPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, reask, nullptr, nullptr);
  // Not every watcher announces a host that left without unregistering; a
  // host's bus name going away says so too. The watcher sees it at the same
  // moment, so it is asked a little later.
  g_dbus_connection_signal_subscribe(
      t.bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
      "/org/freedesktop/DBus", "org.kde", G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE,
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
          GVariant* params, gpointer) {
        const gchar *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        g_variant_get(params, "(&s&s&s)", &name, &old_owner, &new_owner);
        if (!g_str_has_prefix(name, "org.kde.StatusNotifierHost") || *new_owner) return;
        g_timeout_add(500, +[](gpointer) -> gboolean {
          ask_for_host();
          return G_SOURCE_REMOVE;
        }, nullptr);
      },
      nullptr, nullptr);
  g_bus_watch_name_on_connection(
      t.bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, gpointer) {
        g_tray->watcher_owned = true;
        ask_for_host();
      },
      +[](GDBusConnection*, const gchar*, gpointer) {
        g_tray->watcher_owned = false;
        ask_for_host();
      },
      nullptr, nullptr);
}

}  // namespace

void setup_tray(ShellHost& host) {
  if (g_tray) return;
  GdkPixbuf* icon = draw_tray_icon(44);
  if (!icon) throw Error("could not draw the tray icon");
  g_tray = new Tray;
  g_tray->host = &host;
  g_tray->icon = icon;
  follow_watcher();
  // Asked once before the loop runs, so a desktop with a host never flashes
  // the XEmbed icon; later changes arrive through the watcher's signals.
  use_kind(host_registered_now());
  g_timeout_add(kHostCheckMs, +[](gpointer) -> gboolean {
    if (g_tray->item && !g_tray->item->shown())
      std::cerr << "[tray] no system tray shows the Brindlecove icon; launch Brindlecove again "
                   "to bring its window back"
                << std::endl;
    return G_SOURCE_REMOVE;
  }, nullptr);
}

TrayItem* tray_item() { return g_tray ? g_tray->item.get() : nullptr; }

void update_tray_title(ShellHost& host) {
  if (TrayItem* item = tray_item()) item->set_title(tray::current_title(host.app()));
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
