#include <gtest/gtest.h>

#include "shell/permissions.h"

namespace bc::shell {
namespace {

constexpr const char* kPage = "brindlecove://localhost/index.html";

struct Case {
  const char* op;
  bool main;
  bool hud;
};

TEST(Permissions, EachWindowGetsItsOwnSet) {
  const Case cases[] = {
      {"app.version", true, true},
      {"window.label", true, true},
      {"event.listen", true, true},
      {"event.emit", true, true},
      {"event.emit_to", true, true},
      {"window.start_dragging", true, false},
      {"dialog.open", true, false},
      {"dialog.save", true, false},
      {"dialog.message", true, false},
      {"notification.notify", true, false},
      {"notification.request_permission", true, false},
      {"opener.open_url", true, false},
      {"opener.open_path", true, false},
      {"process.exit", true, false},
      {"process.restart", true, false},
      {"updater.check", true, false},
      // No window may change window visibility, size or the shortcut.
      {"window.hide", false, false},
      {"window.show", false, false},
      {"window.close", false, false},
      {"window.set_size", false, false},
      {"window.set_position", false, false},
      {"webview.create", false, false},
      {"global_shortcut.register", false, false},
      {"", false, false},
      {"APP.VERSION", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(operation_allowed("main", kPage, c.op), c.main) << c.op;
    EXPECT_EQ(operation_allowed("hud", kPage, c.op), c.hud) << c.op;
    EXPECT_FALSE(operation_allowed("other", kPage, c.op)) << c.op;
  }
}

TEST(Permissions, OnlyPagesOfTheApplicationOriginMatchAnySet) {
  const char* foreign[] = {
      "https://example.com/",
      "http://localhost/index.html",
      "file:///tmp/index.html",
      "brindlecove://localhost",  // no path: never a page
      "brindlecove://localhost.example.com/index.html",
      "brindlecove://other/index.html",
      "about:blank",
      "",
  };
  for (const char* uri : foreign) {
    EXPECT_FALSE(is_app_origin(uri)) << uri;
    EXPECT_FALSE(operation_allowed("main", uri, "app.version")) << uri;
  }
  EXPECT_TRUE(is_app_origin("brindlecove://localhost/"));
  EXPECT_TRUE(is_app_origin("brindlecove://localhost/index.html?x#y"));
}

TEST(Permissions, RefusalNamesOperationAndWindow) {
  EXPECT_EQ(refusal_text("hud", "dialog.open"),
            "operation dialog.open is not allowed for window hud");
}

}  // namespace
}  // namespace bc::shell
