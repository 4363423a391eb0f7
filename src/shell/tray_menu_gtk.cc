#include "shell/tray_menu_gtk.h"

#include <string>

#include "shell/tray.h"
#include "tray/tray_menu.h"

namespace bc::shell {

namespace {

constexpr const char* kIdKey = "bc-menu-id";

void on_chosen(GtkMenuItem* item, gpointer h) {
  auto& host = *static_cast<ShellHost*>(h);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kIdKey));
  switch (tray::menu_action(id ? id : "")) {
    case tray::MenuAction::ToggleTimer:
      tray_toggle_timer(host);
      break;
    case tray::MenuAction::ShowMain:
      host.show_main();
      break;
    case tray::MenuAction::Quit:
      host.quit();
      break;
    case tray::MenuAction::None:
      break;
  }
}

void add_item(GtkMenuShell* menu, ShellHost& host, std::string_view id, std::string_view text) {
  GtkWidget* item = gtk_menu_item_new_with_label(std::string(text).c_str());
  g_object_set_data_full(G_OBJECT(item), kIdKey, g_strndup(id.data(), id.size()), g_free);
  g_signal_connect(item, "activate", G_CALLBACK(on_chosen), &host);
  gtk_menu_shell_append(menu, item);
}

}  // namespace

GtkMenu* build_tray_menu(ShellHost& host, GtkWidget* extra_first) {
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  GtkMenuShell* shell = GTK_MENU_SHELL(menu);
  if (extra_first) gtk_menu_shell_append(shell, extra_first);
  add_item(shell, host, tray::kToggleId, tray::kToggleText);
  gtk_menu_shell_append(shell, gtk_separator_menu_item_new());
  add_item(shell, host, tray::kOpenId, tray::kOpenText);
  add_item(shell, host, tray::kQuitId, tray::kQuitText);
  gtk_widget_show_all(menu);
  return GTK_MENU(menu);
}

}  // namespace bc::shell
