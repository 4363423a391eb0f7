#include "shell/engine_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace bc::shell {
namespace {

// One process, one call: the tuning is set once per launch.
TEST(EngineEnv, SetsWhatIsUnsetAndLeavesTheEngineAsShipped) {
  ::unsetenv("JSC_useDFGJIT");
  ::unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  ::unsetenv("GLIBC_TUNABLES");

  tune_engine_env();

  EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
  // The script compiler's tiers and the allocator stay as the engine ships them.
  EXPECT_EQ(std::getenv("JSC_useDFGJIT"), nullptr);
  EXPECT_EQ(std::getenv("GLIBC_TUNABLES"), nullptr);
  // What programs opened for the user are spared: ours, not the user's.
  EXPECT_EQ(engine_env_set_here(), (std::vector<std::string>{"WEBKIT_DISABLE_DMABUF_RENDERER"}));
}

// In a process of its own, as the user starts one with the variable set.
TEST(EngineEnv, KeepsTheUsersValueAndDoesNotNameIt) {
  EXPECT_EXIT(
      {
        ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "0", 1);
        tune_engine_env();
        const auto& ours = engine_env_set_here();
        bool kept = std::string(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER")) == "0" &&
                    std::find(ours.begin(), ours.end(), "WEBKIT_DISABLE_DMABUF_RENDERER") == ours.end();
        std::exit(kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace bc::shell
