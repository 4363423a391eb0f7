// The tray item where a StatusNotifier watcher runs: an AppIndicator item
// registers with it and carries the running timer as its label.
#include <gtest/gtest.h>

#include "shell/tray.h"
#include "tray_display_support.h"

namespace bc::test {
namespace {

// Asynchronous, with the main loop running: the item answers from this very
// process's main loop, so a blocking call would wait on itself.
GVariant* call(const char* dest, const char* path, const char* iface, const char* method,
               GVariant* args, const char* type) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return nullptr;
  struct Result {
    GVariant* v = nullptr;
    bool done = false;
  } res;
  g_dbus_connection_call(
      bus, dest, path, iface, method, args, G_VARIANT_TYPE(type), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr,
      +[](GObject* src, GAsyncResult* ar, gpointer d) {
        auto* r = static_cast<Result*>(d);
        r->v = g_dbus_connection_call_finish(G_DBUS_CONNECTION(src), ar, nullptr);
        r->done = true;
      },
      &res);
  pump_until([&] { return res.done; }, 3000);
  g_object_unref(bus);
  return res.v;
}

bool watcher_up() {
  GVariant* r = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                     "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), "(b)");
  if (!r) return false;
  gboolean b = FALSE;
  g_variant_get(r, "(b)", &b);
  g_variant_unref(r);
  return b;
}

// The first registered item as "bus name" and "object path".
std::optional<std::pair<std::string, std::string>> registered_item() {
  GVariant* r = call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                     "org.freedesktop.DBus.Properties", "Get",
                     g_variant_new("(ss)", "org.kde.StatusNotifierWatcher",
                                   "RegisteredStatusNotifierItems"),
                     "(v)");
  if (!r) return std::nullopt;
  GVariant* v = nullptr;
  g_variant_get(r, "(v)", &v);
  std::optional<std::pair<std::string, std::string>> out;
  if (g_variant_n_children(v) > 0) {
    const char* s = nullptr;
    g_variant_get_child(v, 0, "&s", &s);
    std::string item = s;
    auto slash = item.find('/');
    // This watcher keeps only the bus name; the indicator library's path is fixed.
    if (slash == std::string::npos) out = {{item, "/org/ayatana/NotificationItem/bc_tray"}};
    else out = {{item.substr(0, slash), item.substr(slash)}};
  }
  g_variant_unref(v);
  g_variant_unref(r);
  return out;
}

std::optional<std::string> item_text(const std::pair<std::string, std::string>& item,
                                     const char* prop) {
  GVariant* r = call(item.first.c_str(), item.second.c_str(), "org.freedesktop.DBus.Properties",
                     "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", prop), "(v)");
  if (!r) return std::nullopt;
  GVariant* v = nullptr;
  g_variant_get(r, "(v)", &v);
  std::optional<std::string> out;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING)) out = g_variant_get_string(v, nullptr);
  g_variant_unref(v);
  g_variant_unref(r);
  return out;
}

// A panel that draws StatusNotifier items: owns a host name and tells the
// watcher about it; releasing the name takes the host away again.
class FakeHostName {
 public:
  FakeHostName() {
    name_ = "org.kde.StatusNotifierHost-" + std::to_string(getpid()) + "-1";
    owner_ = g_bus_own_name(G_BUS_TYPE_SESSION, name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                            nullptr, +[](GDBusConnection*, const gchar*, gpointer d) {
                              *static_cast<bool*>(d) = true;
                            }, nullptr, &owned_, nullptr);
  }
  ~FakeHostName() { release(); }
  bool register_with_watcher() {
    if (!pump_until([&] { return owned_; }, 3000)) return false;
    GVariant* r = call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                       "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierHost",
                       g_variant_new("(s)", name_.c_str()), "()");
    if (r) g_variant_unref(r);
    return r != nullptr;
  }
  void release() {
    if (owner_) g_bus_unown_name(owner_);
    owner_ = 0;
  }

 private:
  std::string name_;
  guint owner_ = 0;
  bool owned_ = false;
};

bool host_registered() {
  GVariant* r = call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                     "org.freedesktop.DBus.Properties", "Get",
                     g_variant_new("(ss)", "org.kde.StatusNotifierWatcher",
                                   "IsStatusNotifierHostRegistered"),
                     "(v)");
  if (!r) return false;
  GVariant* v = nullptr;
  g_variant_get(r, "(v)", &v);
  bool b = g_variant_get_boolean(v);
  g_variant_unref(v);
  g_variant_unref(r);
  return b;
}

// A watcher alone draws nothing: the icon must go to the XEmbed tray, move
// to the StatusNotifier host when one registers and come back when it goes.
TEST(TrayIndicatorDisplay, FollowsTheWatchersHostsAndAlwaysShows) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  if (shell::tray_item()) GTEST_SKIP() << "this process already made its tray item";
  Child watcher({"status-notifier-watcher"});
  ASSERT_TRUE(watcher.started());
  ASSERT_TRUE(pump_until(watcher_up, 5000)) << "no StatusNotifier watcher";
  Child tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
              "--height", "24"});
  ASSERT_TRUE(tray.started());

  FakeHost host;
  shell::setup_tray(host);
  ASSERT_NE(shell::tray_item(), nullptr);
  EXPECT_TRUE(pump_until([&] { return shell::tray_item()->shown(); }, 8000))
      << "no host: the XEmbed tray shows the icon";
  EXPECT_NE(shell::tray_item()->icon_rect(), std::nullopt);
  EXPECT_FALSE(registered_item().has_value());

  FakeHostName panel;
  ASSERT_TRUE(panel.register_with_watcher());
  ASSERT_TRUE(pump_until(host_registered, 3000));
  std::optional<std::pair<std::string, std::string>> reg;
  ASSERT_TRUE(pump_until([&] { return (reg = registered_item()).has_value(); }, 5000))
      << "with a host the indicator registers";
  shell::TrayItem* item = shell::tray_item();
  ASSERT_TRUE(pump_until([&] { return item->shown(); }));
  EXPECT_EQ(item->icon_rect(), std::nullopt);
  EXPECT_EQ(item_text(*reg, "Id"), "bc_tray");
  EXPECT_EQ(item_text(*reg, "Title"), "Brindlecove");
  shell::tray_toggle_timer(host);
  EXPECT_TRUE(pump_until([&] { return item_text(*reg, "XAyatanaLabel") == "0:00:00"; }))
      << "label: " << item_text(*reg, "XAyatanaLabel").value_or("(none)");

  panel.release();
  ASSERT_TRUE(pump_until([] { return !host_registered(); }, 5000));
  EXPECT_TRUE(pump_until([&] {
    shell::TrayItem* now = shell::tray_item();
    return now && now->icon_rect().has_value() && now->shown();
  }, 8000)) << "the host left: back in the XEmbed tray";
  EXPECT_EQ(shell::tray_item()->title(), "0:00:00") << "the title survives the change of kind";
}

}  // namespace
}  // namespace bc::test
