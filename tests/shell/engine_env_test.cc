#include "shell/engine_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace bc::shell {
namespace {

// One process, one call: the tuning is set once per launch.
TEST(EngineEnv, SetsWhatIsUnsetKeepsTheUsersAndNamesOnlyItsOwn) {
  ::unsetenv("JSC_useDFGJIT");
  ::unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  ::setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=1", 1);

  tune_engine_env();

  EXPECT_STREQ(std::getenv("JSC_useDFGJIT"), "0");
  EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
  EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.arena_max=1");
  // What programs opened for the user are spared: ours, not the user's.
  EXPECT_EQ(engine_env_set_here(),
            (std::vector<std::string>{"JSC_useDFGJIT", "WEBKIT_DISABLE_DMABUF_RENDERER"}));
}

}  // namespace
}  // namespace bc::shell
