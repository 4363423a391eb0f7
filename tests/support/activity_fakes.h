// Stand-ins for what the activity sampler reads from the desktop.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "activity/child_runner.h"
#include "activity/front_app.h"
#include "app/app_state.h"

namespace bc::test {

class FakeFrontApp final : public activity::FrontApp {
 public:
  std::string value;
  std::string name() override { return value; }
};

class FakeIdle final : public IdleSource {
 public:
  double value = 0;
  double idle_seconds() override { return value; }
};

// Answers every run with `answer` and remembers what it was asked to run.
class FakeChildRunner final : public activity::ChildRunner {
 public:
  std::optional<std::string> answer;
  std::vector<std::vector<std::string>> runs;
  std::optional<std::string> run(const std::vector<std::string>& argv,
                                 std::chrono::milliseconds) override {
    runs.push_back(argv);
    return answer;
  }
};

}  // namespace bc::test
