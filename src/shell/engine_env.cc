#include "shell/engine_env.h"

#include <cstdlib>

namespace bc::shell {
namespace {

struct Tuning {
  const char* name;
  const char* value;
};

constexpr Tuning kTuning[] = {
    // The pages are light interface code that the baseline compiler runs
    // fast enough; the optimizing tiers held about a tenth of the
    // application's memory for no visible speed.
    {"JSC_useDFGJIT", "0"},
    // The pages are drawn in software (no hardware acceleration), yet the
    // engine's GPU-buffer renderer brought up a GL driver in the shell on
    // every launch: a software rasterizer with eight threads and 4 MiB,
    // used for nothing.
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
    // Blocks of 128 KiB and more (a first load of the entry window is a
    // 1 MB answer, parsed and copied on its way) are mapped and unmapped,
    // not left in the heap, which otherwise kept its largest size: 5 MiB
    // more in the web process from one launch to the next.
    {"GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=131072:glibc.malloc.trim_threshold=131072"},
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
