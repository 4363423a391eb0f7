// The tray item in a real XEmbed tray (trayer): a left click drops the hud
// under the icon and a second one hides it; a right click opens the menu and
// leaves the hud alone; the title follows the timer.
#include <gtest/gtest.h>

#include "shell/tray.h"
#include "tray/placement.h"
#include "tray/timer_toggle.h"
#include "tray_display_support.h"

#include <X11/Xutil.h>
#include <gtk/gtkx.h>

namespace bc::test {
namespace {

// Clicks further apart than GTK's double-click time (400 ms).
constexpr int kPastDoubleClick = 600;

bool hud_visible(FakeHost& h) { return gtk_widget_get_visible(GTK_WIDGET(h.hud)); }

std::string centre(double v, double size) { return std::to_string(int(v + size / 2)); }

bool menu_showing() {
  bool any = false;
  GList* all = gtk_window_list_toplevels();
  for (GList* i = all; i; i = i->next)
    if (gtk_window_get_window_type(GTK_WINDOW(i->data)) == GTK_WINDOW_POPUP &&
        gtk_widget_get_mapped(GTK_WIDGET(i->data)) &&
        GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(i->data))))
      any = true;
  g_list_free(all);
  return any;
}

// The item with its icon embedded in a real XEmbed tray on the top edge.
struct InTray {
  FakeHost host;
  shell::TrayItem* item = nullptr;
  Child tray{{"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
              "--SetDockType", "true", "--transparent", "false"}};
};

// Sets the item up and waits up to 10 s for its icon to embed.
testing::AssertionResult embed(InTray& t) {
  shell::setup_tray(t.host);
  t.item = shell::tray_item();
  if (!t.item) return testing::AssertionFailure() << "no tray item";
  if (!t.tray.started()) return testing::AssertionFailure() << "trayer did not start";
  shell::TrayItem* item = t.item;
  if (!pump_until([&] { return item->shown() && item->icon_rect() && item->icon_rect()->w > 1; }, 10000))
    return testing::AssertionFailure() << "the icon never embedded";
  return testing::AssertionSuccess();
}

TEST(TrayDisplay, ClicksOnTheIconToggleTheHudUnderIt) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  InTray t;
  ASSERT_TRUE(embed(t));
  FakeHost& host = t.host;
  shell::TrayItem* item = t.item;
  pump_for(1200);  // the tray settles the icon's size and place
  tray::Rect r = *item->icon_rect();
  std::string x = centre(r.x, r.w), y = centre(r.y, r.h);

  ASSERT_EQ(xdotool({"mousemove", x, y, "click", "1"}), 0);
  ASSERT_TRUE(pump_until([&] { return hud_visible(host); })) << "left click did not show the hud";
  tray::Point want = tray::place_hud(r, 340, 424, tray::Rect{0, 0, 1920, 1080});
  pump_until([&] {
    int px = 0, py = 0;
    gtk_window_get_position(host.hud, &px, &py);
    return px == want.x && py == want.y;
  }, 2000);
  int px = 0, py = 0;
  gtk_window_get_position(host.hud, &px, &py);
  EXPECT_EQ(px, want.x);
  EXPECT_EQ(py, want.y);
  EXPECT_LE(px + 340, 1920 - 8);  // the icon is at the right edge
  EXPECT_EQ(host.sent_events.sent, (std::vector<SentEvent>{{"hud", "hud-shown"}}));

  pump_for(kPastDoubleClick);
  ASSERT_EQ(xdotool({"click", "1"}), 0);
  EXPECT_TRUE(pump_until([&] { return !hud_visible(host); })) << "second click did not hide it";

  // A click right after the hud lost the focus does not reopen it.
  pump_for(kPastDoubleClick);
  host.blurred_at = shell::monotonic_ms();
  ASSERT_EQ(xdotool({"click", "1"}), 0);
  pump_for(150);
  EXPECT_FALSE(hud_visible(host));
  host.blurred_at.reset();

  // A double click is no click of its own: one toggle at most.
  pump_for(kPastDoubleClick);
  ASSERT_EQ(xdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
  pump_for(300);
  EXPECT_TRUE(hud_visible(host));
  pump_for(kPastDoubleClick);
  ASSERT_EQ(xdotool({"click", "1"}), 0);
  ASSERT_TRUE(pump_until([&] { return !hud_visible(host); }));

  pump_for(kPastDoubleClick);
  ASSERT_EQ(xdotool({"click", "3"}), 0);
  EXPECT_TRUE(pump_until(menu_showing)) << "right click did not open the menu";
  EXPECT_FALSE(hud_visible(host));
  xdotool({"key", "Escape"});
  pump_until([] { return !menu_showing(); }, 2000);
}

TEST(TrayDisplay, TheTitleFollowsTheTimer) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  FakeHost host;
  shell::setup_tray(host);
  shell::TrayItem* item = shell::tray_item();
  ASSERT_NE(item, nullptr);
  shell::start_tray_title_ticker(host);
  pump_for(1100);
  EXPECT_EQ(item->title(), std::nullopt);
  shell::tray_toggle_timer(host);  // what "Start / Stop timer" does
  EXPECT_EQ(item->title(), "0:00:00");
  host.t.clock.advance(std::chrono::seconds(3725));
  EXPECT_TRUE(pump_until([&] { return item->title() == "1:02:05"; }, 2500));
  shell::tray_toggle_timer(host);
  EXPECT_EQ(item->title(), std::nullopt);
  EXPECT_EQ(host.sent_events.sent,
            (std::vector<SentEvent>{{"*", "timer-changed"}, {"*", "timer-changed"}}));
}

// The text of the tooltip window on screen, or empty.
std::string shown_tooltip() {
  std::string text;
  GList* all = gtk_window_list_toplevels();
  for (GList* i = all; i; i = i->next) {
    GtkWidget* w = GTK_WIDGET(i->data);
    if (!gtk_widget_get_mapped(w) || g_strcmp0(G_OBJECT_TYPE_NAME(w), "GtkTooltipWindow") != 0) continue;
    std::vector<GtkWidget*> todo{w};
    while (!todo.empty() && text.empty()) {
      GtkWidget* c = todo.back();
      todo.pop_back();
      if (GTK_IS_LABEL(c) && gtk_widget_get_visible(c)) text = gtk_label_get_text(GTK_LABEL(c));
      if (GTK_IS_CONTAINER(c)) {
        GList* kids = gtk_container_get_children(GTK_CONTAINER(c));
        for (GList* k = kids; k; k = k->next) todo.push_back(GTK_WIDGET(k->data));
        g_list_free(kids);
      }
    }
  }
  g_list_free(all);
  return text;
}

// The tooltip carries the running time when it shows, yet a tick writes
// nothing to the icon's widget: its tooltip text each second cost a query
// of the pointer at the X server.
TEST(TrayDisplay, TheTooltipShowsTheRunningTimeWithoutAWritePerTick) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  InTray t;
  ASSERT_TRUE(embed(t));
  FakeHost& host = t.host;
  shell::TrayItem* item = t.item;
  pump_for(1200);
  GtkWidget* icon_widget = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* i = all; i; i = i->next)
    if (GTK_IS_PLUG(i->data) && gtk_widget_get_mapped(GTK_WIDGET(i->data))) icon_widget = GTK_WIDGET(i->data);
  g_list_free(all);
  ASSERT_NE(icon_widget, nullptr);
  int writes = 0;
  for (const char* prop : {"notify::tooltip-text", "notify::tooltip-markup"})
    g_signal_connect(icon_widget, prop, G_CALLBACK(+[](GObject*, GParamSpec*, gpointer n) { ++*static_cast<int*>(n); }),
                     &writes);

  shell::start_tray_title_ticker(host);
  shell::tray_toggle_timer(host);
  host.t.clock.advance(std::chrono::seconds(3725));
  ASSERT_TRUE(pump_until([&] { return item->title() == "1:02:05"; }, 2500));
  host.t.clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(pump_until([&] { return item->title() == "1:02:06"; }, 2500));
  EXPECT_EQ(writes, 0);

  tray::Rect r = *item->icon_rect();
  // Into the icon in two steps: the tooltip waits for motion over it.
  ASSERT_EQ(xdotool({"mousemove", centre(r.x, r.w), centre(r.y, r.h)}), 0);
  pump_for(100);
  ASSERT_EQ(xdotool({"mousemove_relative", "1", "1"}), 0);
  EXPECT_TRUE(pump_until([] { return shown_tooltip() == "Brindlecove \u2014 1:02:06"; }, 5000))
      << "tooltip: \"" << shown_tooltip() << "\"";
  ASSERT_EQ(xdotool({"mousemove", "0", "600"}), 0);
  shell::tray_toggle_timer(host);
}

// Counts GDK's critical warnings while it lives.
class CriticalCounter {
 public:
  CriticalCounter() {
    id_ = g_log_set_handler("Gdk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL),
                            +[](const gchar*, GLogLevelFlags, const gchar* msg, gpointer d) {
                              auto* me = static_cast<CriticalCounter*>(d);
                              me->count++;
                              me->last = msg ? msg : "";
                            }, this);
  }
  ~CriticalCounter() { g_log_remove_handler("Gdk", id_); }
  int count = 0;
  std::string last;

 private:
  guint id_ = 0;
};

TEST(TrayDisplay, EmbedsCleanlyUnderItsOwnWindowClass) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  CriticalCounter criticals;
  FakeHost host;
  shell::setup_tray(host);
  shell::TrayItem* item = shell::tray_item();
  ASSERT_NE(item, nullptr);
  Child tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
              "32", "--SetDockType", "true", "--transparent", "false"});
  ASSERT_TRUE(tray.started());
  ASSERT_TRUE(pump_until([&] { return item->shown(); }, 10000)) << "the icon never embedded";
  pump_for(1000);
  EXPECT_EQ(criticals.count, 0) << criticals.last;

  // The icon's window is the only one of ours named after the tray id.
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  bool found = false;
  GList* all = gtk_window_list_toplevels();
  for (GList* i = all; i; i = i->next) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(i->data));
    XClassHint hint{};
    if (!gw || !XGetClassHint(d, gdk_x11_window_get_xid(gw), &hint)) continue;
    found = found || std::string(hint.res_name) == "bc_tray";
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  g_list_free(all);
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace bc::test
