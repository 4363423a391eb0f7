#include "activity/domain.h"

#include <gtest/gtest.h>

namespace bc::activity {
namespace {

TEST(DomainOf, Table) {
  struct Case {
    const char* url;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"https://WWW.Example.COM:8443/p?q=1#f", "example.com"},
      {"https://example.com/path", "example.com"},
      {"http://news.example.org", "news.example.org"},
      {"HTTPS://Docs.Example.com/", "docs.example.com"},
      {"https://www.www.x.com/", "www.x.com"},  // only one prefix goes
      {"https://wwwx.com/", "wwwx.com"},
      {"https://www./", std::nullopt},
      {"http://user:pw@www.a.b/", "a.b"},
      {"file:///tmp/x.html", std::nullopt},
      {"ftp://x.com/", std::nullopt},
      {"about:blank", std::nullopt},
      {"not a url", std::nullopt},
      {"", std::nullopt},
      {"https://", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(domain_of(c.url), c.want) << c.url;
}

}  // namespace
}  // namespace bc::activity
