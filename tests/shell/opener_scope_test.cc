#include <gtest/gtest.h>

#include <fstream>

#include "shell/opener_scope.h"
#include "support/test_app.h"

namespace bc::shell {
namespace {

namespace fs = std::filesystem;

TEST(OpenerScope, AddressesOfTheFourPatternsOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/pay?x=1", true},
      {"http://example.com", true},
      {"mailto:someone@example.com", true},
      {"tel:+15551234", true},
      {"https://", true},
      {"HTTPS://example.com", false},  // patterns are compared as written
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"brindlecove://localhost/index.html", false},
      {"data:text/html,hi", false},
      {" https://example.com", false},
      {"httpx://example.com", false},
      {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(address_in_scope(url), ok) << url;
}

struct Docs : ::testing::Test {
  test::TempDir tmp;
  fs::path cache;
  void SetUp() override {
    cache = tmp.path() / "cache" / "com.brindlecove.app";
    fs::create_directories(cache);
    write(cache / "brindlecove-report.html");
    write(cache / "brindlecove-invoice.html");
  }
  static void write(const fs::path& p) { std::ofstream(p) << "<html></html>"; }
};

TEST_F(Docs, ThePrintableDocumentsInTheCacheDirectory) {
  EXPECT_EQ(printable_document(cache, cache / "brindlecove-report.html"),
            fs::canonical(cache / "brindlecove-report.html"));
  EXPECT_TRUE(printable_document(cache, cache / "brindlecove-invoice.html"));
  // The same file reached through "." and ".." segments is still that file.
  EXPECT_TRUE(printable_document(cache, cache / ".." / "com.brindlecove.app" /
                                            "./brindlecove-report.html"));
}

TEST_F(Docs, NothingElse) {
  write(cache / "other.html");
  write(tmp.path() / "brindlecove-report.html");
  fs::create_directories(cache / "sub");
  write(cache / "sub" / "brindlecove-report.html");
  fs::create_directories(cache / "brindlecove-dir.html");

  EXPECT_FALSE(printable_document(cache, cache / "other.html"));
  EXPECT_FALSE(printable_document(cache, tmp.path() / "brindlecove-report.html"));
  EXPECT_FALSE(printable_document(cache, cache / "sub" / "brindlecove-report.html"));
  EXPECT_FALSE(printable_document(cache, cache / "missing.html"));
  EXPECT_FALSE(printable_document(cache, "brindlecove-report.html"));  // relative
  EXPECT_FALSE(printable_document(cache, ""));
  EXPECT_FALSE(printable_document({}, cache / "brindlecove-report.html"));
}

TEST_F(Docs, SymlinksAreFollowedBeforeTheCheck) {
  // A link named like the report but pointing elsewhere opens nothing.
  fs::remove(cache / "brindlecove-report.html");
  write(tmp.path() / "secret.html");
  fs::create_symlink(tmp.path() / "secret.html", cache / "brindlecove-report.html");
  EXPECT_FALSE(printable_document(cache, cache / "brindlecove-report.html"));
  // A link elsewhere that points at the real report is the report.
  fs::create_symlink(cache / "brindlecove-invoice.html", tmp.path() / "alias.html");
  EXPECT_TRUE(printable_document(cache, tmp.path() / "alias.html"));
}

}  // namespace
}  // namespace bc::shell
