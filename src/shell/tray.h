// The tray item: its icon, menu and the running timer as its title. Shown
// through a StatusNotifier host (AppIndicator) when one runs on the session
// bus, else as an XEmbed icon (GtkStatusIcon), the only kind whose clicks
// and on-screen rectangle reach us. Main thread only.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <optional>
#include <string>

#include "shell/shell_host.h"
#include "tray/placement.h"

namespace bc::shell {

class TrayItem {
 public:
  virtual ~TrayItem() = default;
  // None shows the icon alone.
  virtual void set_title(const std::optional<std::string>& title) = 0;
  // The title last set, as the item shows it.
  virtual std::optional<std::string> title() const = 0;
  // Whether a tray host shows the item now.
  virtual bool shown() const = 0;
  // Where the icon is on screen (root-window coordinates), when the kind of
  // item can tell.
  virtual std::optional<tray::Rect> icon_rect() const = 0;
};

// Builds the item for the process's lifetime. A desktop without any tray
// host is no error (a second launch still brings the main window back);
// throws Error when the item itself cannot be built.
void setup_tray(ShellHost& host);
// The item setup_tray built, or null.
TrayItem* tray_item();
// Reads the running timer and sets the title.
void update_tray_title(ShellHost& host);
// Refreshes the title every second on the main loop.
void start_tray_title_ticker(ShellHost& host);

// What the item's menu and clicks do.
void tray_toggle_timer(ShellHost& host);
// Shows hud under the icon rectangle (root-window coordinates), or hides it.
void toggle_hud(ShellHost& host, const tray::Rect& icon);

// The two kinds of item.
TrayItem* make_status_icon_item(ShellHost& host, GdkPixbuf* icon);
TrayItem* make_indicator_item(ShellHost& host, GdkPixbuf* icon);

// The icon: a thick ring with a check mark inside, light with a dark rim so
// it shows on light and dark panels alike.
GdkPixbuf* draw_tray_icon(int size);

}  // namespace bc::shell
