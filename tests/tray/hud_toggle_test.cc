#include "tray/hud_toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/recording_events.h"
#include "tray/tray_menu.h"

namespace bc::tray {
namespace {

using test::RecordingEvents;
using test::SentEvent;

class FakeHud final : public HudWindow {
 public:
  std::optional<bool> is_visible = false;
  std::optional<double> w = 340, h = 424;
  std::optional<Rect> at_point = Rect{0, 0, 1920, 1080};
  std::optional<Rect> own;
  std::vector<std::string> calls;
  Point moved_to;

  std::optional<bool> visible() override { return is_visible; }
  void hide() override {
    calls.push_back("hide");
    is_visible = false;
  }
  std::optional<double> width() override { return w; }
  std::optional<double> height() override { return h; }
  std::optional<Rect> monitor_at(double, double) override { return at_point; }
  std::optional<Rect> own_monitor() override { return own; }
  void move(Point p) override {
    calls.push_back("move");
    moved_to = p;
  }
  void show_and_focus() override {
    calls.push_back("show");
    is_visible = true;
  }
};

const Rect kIcon{1887, 1, 32, 30};

TEST(ToggleHud, ShowsUnderTheIconAndTellsTheHudAlone) {
  FakeHud hud;
  RecordingEvents ev;
  toggle_hud(&hud, kIcon, std::nullopt, 10'000, &ev);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"move", "show"}));
  EXPECT_EQ(hud.moved_to, (Point{1572, 37}));
  EXPECT_EQ(ev.sent, (std::vector<SentEvent>{{"hud", "hud-shown"}}));
}

TEST(ToggleHud, AVisibleHudIsHiddenWithoutAnEvent) {
  FakeHud hud;
  hud.is_visible = true;
  RecordingEvents ev;
  toggle_hud(&hud, kIcon, std::nullopt, 10'000, &ev);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"hide"}));
  EXPECT_TRUE(ev.sent.empty());
}

TEST(ToggleHud, AnUnanswerableVisibilityCountsAsHidden) {
  FakeHud hud;
  hud.is_visible = std::nullopt;
  toggle_hud(&hud, kIcon, std::nullopt, 10'000, nullptr);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"move", "show"}));
}

TEST(ToggleHud, TheClickThatBlurredTheHudDoesNotReopenIt) {
  FakeHud hud;
  toggle_hud(&hud, kIcon, 10'000, 10'200, nullptr);
  EXPECT_TRUE(hud.calls.empty());
  toggle_hud(&hud, kIcon, 10'000, 10'349, nullptr);
  EXPECT_TRUE(hud.calls.empty());
  toggle_hud(&hud, kIcon, 10'000, 10'350, nullptr);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"move", "show"}));
}

TEST(ToggleHud, FallsBackToTheHudsOwnMonitorThenToNoClamping) {
  FakeHud hud;
  hud.at_point = std::nullopt;
  hud.own = Rect{0, 0, 1000, 800};
  toggle_hud(&hud, kIcon, std::nullopt, 0, nullptr);
  EXPECT_EQ(hud.moved_to, (Point{652, 37}));

  FakeHud bare;
  bare.at_point = std::nullopt;
  bare.w = std::nullopt;
  toggle_hud(&bare, kIcon, std::nullopt, 0, nullptr);
  EXPECT_EQ(bare.moved_to, (Point{1733, 37}));
}

TEST(ToggleHud, NoWindowDoesNothing) {
  RecordingEvents ev;
  toggle_hud(nullptr, kIcon, std::nullopt, 0, &ev);
  EXPECT_TRUE(ev.sent.empty());
}

TEST(ReopenAllowed, NeverBlurredOrLongEnoughAgo) {
  EXPECT_TRUE(reopen_allowed(std::nullopt, 0));
  EXPECT_FALSE(reopen_allowed(5'000, 5'000));
  EXPECT_FALSE(reopen_allowed(5'000, 4'000));  // blur after now: counts as just now
  EXPECT_FALSE(reopen_allowed(5'000, 5'349));
  EXPECT_TRUE(reopen_allowed(5'000, 5'350));
}

TEST(MenuAction, Ids) {
  EXPECT_EQ(menu_action("bc_toggle"), MenuAction::ToggleTimer);
  EXPECT_EQ(menu_action("bc_open"), MenuAction::ShowMain);
  EXPECT_EQ(menu_action("bc_quit"), MenuAction::Quit);
  EXPECT_EQ(menu_action("bc_tray"), MenuAction::None);
  EXPECT_EQ(menu_action("BC_TOGGLE"), MenuAction::None);
}

}  // namespace
}  // namespace bc::tray
