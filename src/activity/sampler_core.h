// SamplerCore: one tick of the activity sampler, the state carried between
// ticks (the open segment) and nothing else, so ticks can be driven without
// sleeping or a desktop.
#pragma once
#include <atomic>
#include <optional>
#include <string>

#include "activity/child_runner.h"
#include "activity/front_app.h"
#include "activity/segment_writer.h"
#include "app/app_state.h"
#include "util/clock.h"

namespace bc::activity {

// This long without input ends the open segment.
inline constexpr double kIdleLimitSeconds = 180.0;

struct Segment {
  std::string app;                    // exactly as stored, untrimmed
  std::optional<std::string> domain;  // none = detail NULL
  std::string id;
  std::string end;  // its stored end: the time of the last write
};

struct SamplerInputs {
  FrontApp& front;
  IdleSource& idle;
  ChildRunner& child;
  const Clock& clock;
  const std::atomic<bool>& tracking;  // AutoTracking
  const std::atomic<bool>& domains;   // DomainDetail
};

class SamplerCore {
 public:
  SamplerCore(SamplerInputs in, SegmentWriter& writer) : in_(in), writer_(writer) {}

  void tick();
  const std::optional<Segment>& current() const { return current_; }

 private:
  void open(std::string app, std::optional<std::string> domain, const std::string& now);

  SamplerInputs in_;
  SegmentWriter& writer_;
  std::optional<Segment> current_;
};

}  // namespace bc::activity
