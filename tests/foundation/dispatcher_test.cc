#include <gtest/gtest.h>

#include "app/command.h"

namespace bc {
namespace {

TEST(Dispatcher, UnknownNameIsNotFound) {
  CommandTable t;
  register_core_commands(t);
  AppState app;
  JsonArgs args = JsonArgs::object();
  EXPECT_FALSE(dispatch(t, app, "Get_auto_tracking", {&args, false}).has_value());
  EXPECT_EQ(not_found_text("x "), "Command x  not found");
}

}  // namespace
}  // namespace bc
