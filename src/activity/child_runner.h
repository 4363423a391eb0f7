// ChildRunner: runs a helper program with a time limit and hands back what it
// printed. The sampler asks browsers for their address this way.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bc::activity {

class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  // Runs argv[0], looked up on PATH, with the other elements as arguments:
  // standard output captured, standard error discarded, standard input
  // inherited. Returns the output when the child exits with status 0 within
  // limit; none when it cannot start, exits otherwise, or its output cannot
  // be read. A child still running at the limit is killed and reaped.
  virtual std::optional<std::string> run(const std::vector<std::string>& argv,
                                         std::chrono::milliseconds limit) = 0;
};

// posix_spawnp, polling the child every 40 ms.
class SpawnChildRunner final : public ChildRunner {
 public:
  std::optional<std::string> run(const std::vector<std::string>& argv,
                                 std::chrono::milliseconds limit) override;
};

}  // namespace bc::activity
