#include "activity/browser.h"

#include <gtest/gtest.h>

#include "support/activity_fakes.h"

namespace bc::activity {
namespace {

TEST(BrowserScript, SafariAsksForTheCurrentTabOthersForTheActiveTab) {
  EXPECT_EQ(browser_script("Safari"),
            "tell application \"Safari\" to get URL of current tab of front window");
  EXPECT_EQ(browser_script("Google Chrome Canary"),
            "tell application \"Google Chrome Canary\" to get URL of active tab of front window");
  for (const char* b : {"Google Chrome", "Brave Browser", "Microsoft Edge", "Arc", "Vivaldi",
                        "Chromium", "Opera"})
    EXPECT_TRUE(browser_script(b)) << b;
}

TEST(BrowserDomain, UnknownApplicationsNeverStartAChild) {
  test::FakeChildRunner child;
  child.answer = "https://example.com\n";
  for (const char* app : {"safari", "Safari ", "Firefox", "Chrome", ""})
    EXPECT_EQ(browser_domain(app, child), std::nullopt) << app;
  EXPECT_TRUE(child.runs.empty());
}

TEST(BrowserDomain, RunsOsascriptAndTrimsTheAnswer) {
  test::FakeChildRunner child;
  child.answer = " \thttps://WWW.Example.COM/a/b?c\n";
  EXPECT_EQ(browser_domain("Safari", child), "example.com");
  ASSERT_EQ(child.runs.size(), 1u);
  EXPECT_EQ(child.runs[0], (std::vector<std::string>{
                               "osascript", "-e",
                               "tell application \"Safari\" to get URL of current tab of front window"}));
}

TEST(BrowserDomain, FailedOrUnreadableAnswersGiveNoDomain) {
  test::FakeChildRunner child;
  child.answer = std::nullopt;
  EXPECT_EQ(browser_domain("Arc", child), std::nullopt);
  child.answer = "https://ex\xff" "ample.com/";
  EXPECT_EQ(browser_domain("Arc", child), std::nullopt);
  child.answer = "file:///Users/me/a.html";
  EXPECT_EQ(browser_domain("Arc", child), std::nullopt);
}

}  // namespace
}  // namespace bc::activity
