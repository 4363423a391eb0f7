// Super+Alt+T through the real X server: each press starts or stops the
// timer once, with NumLock on too, however long the keys are held; a
// combination another client holds is reported.
#include <gtest/gtest.h>

#include "shell/shortcut.h"
#include "tray_display_support.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace bc::test {
namespace {

int64_t entries(FakeHost& h) { return h.t.query_int("SELECT count(*) FROM time_entries"); }
int64_t running(FakeHost& h) {
  return h.t.query_int("SELECT count(*) FROM time_entries WHERE end IS NULL");
}

// First: in one process, a grab of our own made earlier would stand in its way.
TEST(ShortcutDisplay, ACombinationHeldByAnotherClientIsReported) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  KeyCode t = XKeysymToKeycode(other, XK_t);
  XGrabKey(other, t, Mod4Mask | Mod1Mask, DefaultRootWindow(other), False, GrabModeAsync,
           GrabModeAsync);
  XSync(other, False);

  FakeHost host;
  try {
    shell::grab_quick_timer_shortcut(host);
    ADD_FAILURE() << "grab succeeded";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "the key combination Super+Alt+T is taken by another program");
  }
  XCloseDisplay(other);
}

TEST(ShortcutDisplay, EachPressTogglesTheTimerOnce) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  FakeHost host;
  ASSERT_NO_THROW(shell::grab_quick_timer_shortcut(host));

  ASSERT_EQ(xdotool({"key", "super+alt+t"}), 0);
  ASSERT_TRUE(pump_until([&] { return running(host) == 1; })) << "the press did not start a timer";
  ASSERT_EQ(xdotool({"key", "super+alt+t"}), 0);
  ASSERT_TRUE(pump_until([&] { return running(host) == 0; })) << "the press did not stop it";
  EXPECT_EQ(entries(host), 1);

  // Held for a while (the server repeats the key): still one toggle.
  ASSERT_EQ(xdotool({"keydown", "super+alt+t"}), 0);
  pump_for(1500);
  ASSERT_EQ(xdotool({"keyup", "t"}), 0);
  ASSERT_EQ(xdotool({"keyup", "super+alt"}), 0);
  pump_for(300);
  EXPECT_EQ(entries(host), 2);
  EXPECT_EQ(running(host), 1);

  // NumLock on: the same combination still counts.
  ASSERT_EQ(xdotool({"key", "Num_Lock"}), 0);
  ASSERT_EQ(xdotool({"key", "super+alt+t"}), 0);
  EXPECT_TRUE(pump_until([&] { return running(host) == 0; })) << "missed with NumLock on";
  xdotool({"key", "Num_Lock"});

  // Other combinations are not ours.
  ASSERT_EQ(xdotool({"key", "alt+t"}), 0);
  ASSERT_EQ(xdotool({"key", "super+alt+shift+t"}), 0);
  pump_for(300);
  EXPECT_EQ(entries(host), 2);
  EXPECT_EQ(host.sent_events.sent.size(), 4u);
}

TEST(ShortcutDisplay, ThePressIsNoFocusLossForOurWindows) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  FakeHost host;
  ASSERT_NO_THROW(shell::grab_quick_timer_shortcut(host));
  int lost = 0;
  g_signal_connect(host.hud, "focus-out-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer n) {
                     ++*static_cast<int*>(n);
                     return FALSE;
                   }),
                   &lost);
  gtk_widget_show(GTK_WIDGET(host.hud));
  Child wm({"openbox"});
  std::string id =
      std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(host.hud))));
  ASSERT_TRUE(pump_until([&] {
    return xdotool({"windowactivate", "--sync", id}) == 0 && gtk_window_is_active(host.hud);
  }, 8000)) << "the window never got the focus";
  pump_for(500);  // the window manager settles in
  ASSERT_TRUE(gtk_window_is_active(host.hud));
  lost = 0;

  ASSERT_EQ(xdotool({"key", "super+alt+t"}), 0);
  ASSERT_TRUE(pump_until([&] { return running(host) == 1; }));
  pump_for(300);
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(gtk_window_is_active(host.hud));
}

}  // namespace
}  // namespace bc::test
