#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/x11_front_app.h"
#include "platform/x11_idle.h"

namespace bc::platform {
namespace {

// Without an X display the sampler's readers answer "nothing" instead of failing.
class NoDisplay : public ::testing::Test {
 protected:
  NoDisplay() {
    if (const char* d = getenv("DISPLAY")) saved_ = d;
    unsetenv("DISPLAY");
  }
  ~NoDisplay() override {
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
  }
  std::optional<std::string> saved_;
};

TEST_F(NoDisplay, FrontAppIsEmptyAndIdleIsUnknown) {
  X11FrontApp front;
  EXPECT_EQ(front.name(), "");
  EXPECT_EQ(front.name(), "");
  X11Idle idle;
  EXPECT_TRUE(std::isnan(idle.idle_seconds()));
}

}  // namespace
}  // namespace bc::platform
