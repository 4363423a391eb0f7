#include "shell/engine_env.h"

#include <cstdlib>

namespace bc::shell {
namespace {

struct Tuning {
  const char* name;
  const char* value;
};

// The optimizing JIT and the allocator's thresholds are left as the engine
// ships them: without the optimizing tiers a key in the reports' search
// took a fifth longer, and fixed thresholds of 128 KiB had every frame of a
// start map, fault in and release its buffers again; each saved only 3 to
// 5 MiB.
constexpr Tuning kTuning[] = {
    // The pages are drawn in software (no hardware acceleration), yet the
    // engine's GPU-buffer renderer brought up a GL driver in the shell on
    // every launch: a software rasterizer with eight threads and 4 MiB,
    // used for nothing.
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
};

std::vector<std::string>& set_here() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

void tune_engine_env() {
  for (const Tuning& t : kTuning) {
    if (std::getenv(t.name)) continue;
    if (::setenv(t.name, t.value, 0) == 0) set_here().push_back(t.name);
  }
}

const std::vector<std::string>& engine_env_set_here() { return set_here(); }

}  // namespace bc::shell
