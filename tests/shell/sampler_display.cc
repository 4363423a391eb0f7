// The front application and idle time read from a real X server with a
// window manager (openbox), and what the sampler records from them.
#include <gtest/gtest.h>

#include <cmath>

#include "activity/sampler_core.h"
#include "platform/x11_front_app.h"
#include "platform/x11_idle.h"
#include "tray_display_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // gtk_window_set_wmclass

namespace bc::test {
namespace {

using namespace std::chrono_literals;

GtkWindow* app_window(const char* name, const char* cls) {
  GtkWindow* w = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_wmclass(w, name, cls);
  gtk_window_set_default_size(w, 200, 100);
  gtk_widget_show(GTK_WIDGET(w));
  return w;
}

std::string xid(GtkWindow* w) {
  return std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(w))));
}

bool activate(GtkWindow* w) {
  return xdotool({"windowactivate", "--sync", xid(w)}) == 0;
}

class NoChild final : public activity::ChildRunner {
 public:
  std::optional<std::string> run(const std::vector<std::string>&, std::chrono::milliseconds) override {
    return std::nullopt;
  }
};

TEST(SamplerDisplay, RecordsTheApplicationOfTheActiveWindow) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  GtkWindow* alpha = app_window("alpha", "AlphaApp");
  GtkWindow* beta = app_window("beta", "BetaApp");
  pump_for(200);
  Child wm({"openbox"});
  ASSERT_TRUE(wm.started());
  platform::X11FrontApp front;
  ASSERT_TRUE(pump_until([&] { return activate(alpha) && front.name() == "AlphaApp"; }, 8000))
      << "got '" << front.name() << "'";

  TestApp t;
  platform::X11Idle idle;
  NoChild child;
  std::atomic<bool> on{true}, off{false};
  sqlite::Conn conn = activity::open_sampler_db(t.db_path().string());
  activity::SegmentWriter writer(conn, t.ids);
  activity::SamplerCore core({front, idle, child, t.clock, on, off}, writer);
  xdotool({"mousemove", "5", "5"});  // input now, so the session is not idle
  core.tick();
  t.clock.advance(5s);
  core.tick();
  ASSERT_TRUE(activate(beta));
  ASSERT_TRUE(pump_until([&] { return front.name() == "BetaApp"; }));
  t.clock.advance(5s);
  core.tick();

  std::vector<std::string> apps;
  t.db().with([&](sqlite::Conn& c) {
    sqlite::Stmt s(c, "SELECT app, start, end FROM activity_segments ORDER BY start");
    while (s.step()) apps.push_back(s.text(0) + " " + s.text(1) + " " + s.text(2));
  });
  EXPECT_EQ(apps, (std::vector<std::string>{
                      "AlphaApp 2024-05-01T09:00:00.000Z 2024-05-01T09:00:10.000Z",
                      "BetaApp 2024-05-01T09:00:10.000Z 2024-05-01T09:00:10.000Z"}));
  gtk_widget_destroy(GTK_WIDGET(alpha));
  gtk_widget_destroy(GTK_WIDGET(beta));
}

TEST(SamplerDisplay, AnActiveWindowThatIsGoneReadsAsNoApplication) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(d, gone);
  Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  XChangeProperty(d, DefaultRootWindow(d), active, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&gone), 1);
  XSync(d, False);
  platform::X11FrontApp front;
  EXPECT_EQ(front.name(), "");
  XDeleteProperty(d, DefaultRootWindow(d), active);
  XSync(d, False);
  EXPECT_EQ(front.name(), "");
}

TEST(SamplerDisplay, IdleTimeGrowsWithoutInputAndResetsOnInput) {
  if (!gtk_ready()) GTEST_SKIP() << "no display";
  platform::X11Idle idle;
  ASSERT_EQ(xdotool({"mousemove_relative", "1", "0"}), 0);
  double fresh = idle.idle_seconds();
  ASSERT_TRUE(std::isfinite(fresh)) << "no screen-saver extension";
  EXPECT_LT(fresh, 1.0);
  std::this_thread::sleep_for(1200ms);
  EXPECT_GE(idle.idle_seconds(), 1.0);
  ASSERT_EQ(xdotool({"mousemove_relative", "--", "-1", "0"}), 0);
  EXPECT_LT(idle.idle_seconds(), 1.0);
}

}  // namespace
}  // namespace bc::test
