// The XEmbed tray item. GtkStatusIcon is deprecated in GTK 3 but is still the
// one way to get the icon's clicks and rectangle from XEmbed tray hosts.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <string>

#include "shell/tray.h"
#include "shell/tray_menu_gtk.h"
#include "tray/tray_menu.h"

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace bc::shell {

namespace {

// The tray's window class is what XEmbed hosts sort and name icons by.
// gtk_status_icon_set_name sets it by unrealizing the already-realized icon
// window and showing it again, which unbalances GDK's update freeze and
// prints a Gdk-CRITICAL at every embedding; the property is set directly
// instead, before the host embeds the window.
void name_icon_window(GtkStatusIcon* icon) {
  GdkDisplay* display = gdk_display_get_default();
  guint32 xid = gtk_status_icon_get_x11_window_id(icon);
  if (!display || !GDK_IS_X11_DISPLAY(display) || !xid) return;
  std::string name(tray::kTrayId);
  XClassHint hint{name.data(), name.data()};
  XSetClassHint(GDK_DISPLAY_XDISPLAY(display), xid, &hint);
}

class StatusIconItem final : public TrayItem {
 public:
  StatusIconItem(ShellHost& host, GdkPixbuf* icon) : host_(host) {
    icon_ = gtk_status_icon_new_from_pixbuf(icon);
    name_icon_window(icon_);
    gtk_status_icon_set_title(icon_, std::string(tray::kTooltip).c_str());
    // The tooltip is written when it is about to show, not at each tick:
    // setting its text asks the X server where the pointer is, every second.
    gtk_status_icon_set_has_tooltip(icon_, TRUE);
    g_signal_connect(icon_, "query-tooltip", G_CALLBACK(on_query_tooltip), this);
    menu_ = build_tray_menu(host, nullptr);
    g_signal_connect(icon_, "button-press-event", G_CALLBACK(on_press), this);
    g_signal_connect(icon_, "button-release-event", G_CALLBACK(on_release), this);
    g_signal_connect(icon_, "popup-menu", G_CALLBACK(on_popup), this);
    gtk_status_icon_set_visible(icon_, TRUE);
  }
  ~StatusIconItem() override {
    gtk_status_icon_set_visible(icon_, FALSE);
    g_object_unref(icon_);
    gtk_widget_destroy(GTK_WIDGET(menu_));
    g_object_unref(menu_);
  }

  // An XEmbed icon has no room for text: the running time goes into its tooltip.
  void set_title(const std::optional<std::string>& title) override { title_ = title; }
  std::optional<std::string> title() const override { return title_; }
  bool shown() const override { return gtk_status_icon_is_embedded(icon_); }
  std::optional<tray::Rect> icon_rect() const override {
    GdkRectangle r{};
    if (!gtk_status_icon_get_geometry(icon_, nullptr, &r, nullptr)) return std::nullopt;
    return tray::Rect{double(r.x), double(r.y), double(r.width), double(r.height)};
  }

 private:
  std::string tooltip() const {
    std::string tip(tray::kTooltip);
    if (title_) tip += " — " + *title_;
    return tip;
  }

  static gboolean on_query_tooltip(GtkStatusIcon*, gint, gint, gboolean, GtkTooltip* tip,
                                   gpointer self) {
    gtk_tooltip_set_text(tip, static_cast<StatusIconItem*>(self)->tooltip().c_str());
    return TRUE;
  }

  static gboolean on_press(GtkStatusIcon*, GdkEventButton* e, gpointer self) {
    // The second release of a double click is no click of its own.
    if (e->button == 1) static_cast<StatusIconItem*>(self)->double_ = e->type != GDK_BUTTON_PRESS;
    return FALSE;
  }

  static gboolean on_release(GtkStatusIcon*, GdkEventButton* e, gpointer self) {
    auto* me = static_cast<StatusIconItem*>(self);
    if (e->button != 1 || me->double_) return FALSE;
    // Without a rectangle, the pointer stands for the icon.
    toggle_hud(me->host_, me->icon_rect().value_or(tray::Rect{e->x_root, e->y_root, 0, 0}));
    return TRUE;
  }

  static void on_popup(GtkStatusIcon* icon, guint button, guint time, gpointer self) {
    auto* me = static_cast<StatusIconItem*>(self);
    gtk_menu_popup(me->menu_, nullptr, nullptr, gtk_status_icon_position_menu, icon, button, time);
  }

  ShellHost& host_;
  GtkStatusIcon* icon_ = nullptr;
  GtkMenu* menu_ = nullptr;
  bool double_ = false;
  std::optional<std::string> title_;
};

}  // namespace

TrayItem* make_status_icon_item(ShellHost& host, GdkPixbuf* icon) {
  return new StatusIconItem(host, icon);
}

}  // namespace bc::shell
