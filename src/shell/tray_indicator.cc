// The StatusNotifier tray item (AppIndicator). It shows the title as a label
// but reports no clicks and no position, so its menu gets one more entry
// that drops the quick panel down, also bound to the middle click.
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <string>

#include "shell/tray.h"
#include "shell/tray_menu_gtk.h"
#include "tray/tray_menu.h"
#include "util/error.h"
#include "util/private_files.h"

namespace bc::shell {

namespace {

constexpr const char* kQuickPanelText = "Show quick panel";
// The widest title the label is sized for, so it does not jitter each second.
constexpr const char* kLabelGuide = "00:00:00";

class IndicatorItem final : public TrayItem {
 public:
  IndicatorItem(ShellHost& host, const std::filesystem::path& icon_dir) : host_(host) {
    std::string id(tray::kTrayId);
    ind_ = app_indicator_new_with_path(id.c_str(), id.c_str(),
                                       APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                       icon_dir.c_str());
    app_indicator_set_title(ind_, std::string(tray::kTooltip).c_str());
    GtkWidget* quick = gtk_menu_item_new_with_label(kQuickPanelText);
    g_signal_connect(quick, "activate", G_CALLBACK(on_quick_panel), this);
    menu_ = build_tray_menu(host, quick);
    app_indicator_set_menu(ind_, menu_);
    app_indicator_set_secondary_activate_target(ind_, quick);
    app_indicator_set_status(ind_, APP_INDICATOR_STATUS_ACTIVE);
  }
  ~IndicatorItem() override {
    app_indicator_set_status(ind_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(ind_);  // unregisters, and lets go of the menu
    gtk_widget_destroy(GTK_WIDGET(menu_));
    g_object_unref(menu_);
  }

  void set_title(const std::optional<std::string>& title) override {
    if (title == title_) return;
    title_ = title;
    app_indicator_set_label(ind_, title ? title->c_str() : "", kLabelGuide);
  }
  std::optional<std::string> title() const override { return title_; }
  bool shown() const override {
    gboolean connected = FALSE;
    g_object_get(ind_, "connected", &connected, nullptr);
    return connected;
  }
  std::optional<tray::Rect> icon_rect() const override { return std::nullopt; }

 private:
  static void on_quick_panel(GtkMenuItem* item, gpointer self) {
    // Under the pointer, which is over the panel the item lives in.
    GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(item));
    int x = 0, y = 0;
    if (GdkSeat* seat = d ? gdk_display_get_default_seat(d) : nullptr)
      gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    toggle_hud(static_cast<IndicatorItem*>(self)->host_, {double(x), double(y), 0, 0});
  }

  ShellHost& host_;
  AppIndicator* ind_ = nullptr;
  GtkMenu* menu_ = nullptr;
  std::optional<std::string> title_;
};

}  // namespace

TrayItem* make_indicator_item(ShellHost& host, GdkPixbuf* icon) {
  // The indicator takes its icon by name from a directory: write it once.
  std::filesystem::path dir = host.app().paths.cache_dir / "tray";
  std::error_code ec;
  make_private_dir(dir, ec);
  std::string file = (dir / (std::string(tray::kTrayId) + ".png")).string();
  GError* err = nullptr;
  if (!gdk_pixbuf_save(icon, file.c_str(), "png", &err, nullptr)) {
    std::string msg = err ? err->message : "cannot write the tray icon";
    g_clear_error(&err);
    throw Error(msg);
  }
  return new IndicatorItem(host, dir);
}

}  // namespace bc::shell
