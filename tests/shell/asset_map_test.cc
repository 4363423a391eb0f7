#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "shell/app_config.h"
#include "shell/asset_map.h"
#include "util/error.h"

namespace bc::shell {
namespace {

TEST(ContentTypes, ByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-abc.js", "text/javascript"},
      {"/assets/index-abc.css", "text/css"},
      {"/assets/font-x.woff2", "font/woff2"},
      {"/assets/logo.svg", "image/svg+xml"},
      {"/assets/a.png", "image/png"},
      {"/assets/noext", "application/octet-stream"},
      {"/assets.js/noext", "application/octet-stream"},
      {"/a.JS", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(EmbeddedAssets, ThePageAndEverythingItLoadsArePresent) {
  AssetTable t = embedded_assets();
  ASSERT_GT(t.count, 0u);
  for (size_t i = 1; i < t.count; ++i)
    EXPECT_LT(std::string(t.entries[i - 1].path), std::string(t.entries[i].path)) << "sorted";

  const EmbeddedAsset* index = find_asset(t, "/index.html");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(find_asset(t, "/"), index);
  std::string html = decode_asset(*index);
  EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_NE(html.find("<title>Brindlecove</title>"), std::string::npos);

  // Every absolute reference of the page resolves to an entry that decodes.
  std::regex ref("(?:src|href)=\"(/[^\"]+)\"");
  std::set<std::string> refs;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), ref); it != std::sregex_iterator();
       ++it)
    refs.insert((*it)[1]);
  ASSERT_FALSE(refs.empty());
  bool has_module = false;
  for (const std::string& r : refs) {
    const EmbeddedAsset* a = find_asset(t, r);
    ASSERT_NE(a, nullptr) << r;
    EXPECT_EQ(decode_asset(*a).size(), a->raw_size) << r;
    if (content_type_for(r) == "text/javascript") has_module = true;
  }
  EXPECT_TRUE(has_module);
}

TEST(EmbeddedAssets, UnknownPathsAreAbsent) {
  AssetTable t = embedded_assets();
  for (const char* p : {"", "/index.htm", "/INDEX.HTML", "index.html", "/../index.html",
                        "/assets/", "/assets/../index.html"})
    EXPECT_EQ(find_asset(t, p), nullptr) << p;
}

TEST(EmbeddedAssets, DamagedStreamIsAnError) {
  const unsigned char junk[] = {0xff, 0xff, 0xff, 0xff};
  EmbeddedAsset a{"/x.js", junk, sizeof junk, 10};
  EXPECT_THROW(decode_asset(a), Error);
}

TEST(Context, BuiltFromTheConfiguration) {
  AppContext c = build_context(embedded_assets());
  EXPECT_EQ(c.version_text, "0.26.1");
  EXPECT_EQ(c.version.major, 0);
  EXPECT_EQ(c.version.minor, 26);
  EXPECT_EQ(c.version.patch, 1);
  ASSERT_EQ(c.windows.size(), 2u);
  EXPECT_EQ(c.windows[0].label, "main");
  EXPECT_EQ(c.windows[1].label, "hud");
  const WindowConfig* main = c.window("main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->width, 1120);
  EXPECT_EQ(main->height, 800);
  EXPECT_EQ(main->min_width, 840);
  EXPECT_EQ(main->min_height, 600);
  EXPECT_TRUE(main->visible);
  const WindowConfig* hud = c.window("hud");
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->width, 340);
  EXPECT_EQ(hud->height, 424);
  EXPECT_FALSE(hud->visible);
  EXPECT_FALSE(hud->resizable);
  EXPECT_FALSE(hud->decorations);
  EXPECT_TRUE(hud->always_on_top);
  EXPECT_TRUE(hud->skip_taskbar);
}

TEST(Context, FailsWithoutThePage) {
  EXPECT_THROW(build_context(AssetTable{}), Error);
  AppContext out;
  std::string err;
  bool thread_failed = true;
  EXPECT_FALSE(build_context_on_thread(AssetTable{}, out, err, thread_failed));
  EXPECT_FALSE(thread_failed);
  EXPECT_NE(err.find("index.html"), std::string::npos);
  EXPECT_TRUE(build_context_on_thread(embedded_assets(), out, err, thread_failed));
  EXPECT_EQ(out.windows.size(), 2u);
}

TEST(Version, Parsing) {
  EXPECT_NO_THROW(parse_version("10.0.3"));
  for (const char* bad : {"", "0.26", "0.26.1.2", "01.2.3", "a.b.c", "1..2", "1.2.3 ", "-1.2.3"})
    EXPECT_THROW(parse_version(bad), Error) << bad;
}

}  // namespace
}  // namespace bc::shell
