#include <gtest/gtest.h>

#include "shell/app_config.h"
#include "update/minisign.h"
#include "update/semver.h"

namespace {

// A wrong paste of the key would make every update fail its signature check.
TEST(UpdaterConfig, TheBuiltInKeyAndVersionAreWellFormed) {
  EXPECT_EQ(std::string(bc::shell::kUpdatePublicKey).size(), 152u);
  EXPECT_NO_THROW(bc::update::parse_public_key(bc::shell::kUpdatePublicKey));
  EXPECT_TRUE(bc::update::parse_semver(bc::shell::kAppVersion));
  EXPECT_EQ(std::string(bc::shell::kUpdateEndpoint).rfind("https://", 0), 0u);
  EXPECT_TRUE(std::string(bc::shell::kUpdateEndpoint).ends_with("/latest.json"));
}

}  // namespace
