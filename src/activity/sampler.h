// The activity sampler thread: every 5 seconds one SamplerCore tick on a
// connection of its own. It never touches Db.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "activity/child_runner.h"
#include "activity/front_app.h"
#include "app/app_state.h"

namespace bc::activity {

struct SamplerProbes {
  std::unique_ptr<FrontApp> front;
  std::unique_ptr<IdleSource> idle;
  std::unique_ptr<ChildRunner> child;
};

// Made on the sampler thread, so desktop connections belong to it.
using ProbeFactory = std::function<SamplerProbes()>;

// Starts the sampler thread and returns at once; the thread runs until the
// process ends. When db_path cannot be opened the thread ends silently.
// Throws std::system_error when the thread cannot be started.
void start_sampler(const std::string& db_path, Flag tracking, Flag domains, ProbeFactory probes);

}  // namespace bc::activity
