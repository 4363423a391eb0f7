#include "commands/html_escape.h"

#include <gtest/gtest.h>

namespace bc::commands {
namespace {

TEST(HtmlEscape, EscapesAmpersandOnceAndLeavesQuotes) {
  EXPECT_EQ(html_escape("a & b"), "a &amp; b");
  EXPECT_EQ(html_escape("&lt;"), "&amp;lt;");
  EXPECT_EQ(html_escape("<b>\"x\" 'y'</b>"), "&lt;b&gt;\"x\" 'y'&lt;/b&gt;");
  EXPECT_EQ(html_escape(""), "");
  EXPECT_EQ(html_escape("Café — ok"), "Café — ok");
}

TEST(HtmlEscape, AttributeFormAlsoEscapesQuotes) {
  EXPECT_EQ(html_attr_escape("x\" onmouseover='y'"), "x&quot; onmouseover=&#39;y&#39;");
  EXPECT_EQ(html_attr_escape("paid"), "paid");
  EXPECT_EQ(html_attr_escape("a&b<c>"), "a&amp;b&lt;c&gt;");
}

}  // namespace
}  // namespace bc::commands
