#include "activity/sampler_core.h"

#include <cmath>

#include "activity/browser.h"
#include "time/timestamp.h"
#include "util/text.h"

namespace bc::activity {

void SamplerCore::tick() {
  if (!in_.tracking.load(std::memory_order_relaxed)) {
    current_.reset();
    return;
  }
  double idle = in_.idle.idle_seconds();
  if (!std::isfinite(idle) || idle < 0) idle = 0;
  if (idle >= kIdleLimitSeconds) {
    current_.reset();
    return;
  }
  std::string app = in_.front.name();
  if (trim_white_space(app).empty()) {
    current_.reset();
    return;
  }
  std::optional<std::string> domain;
  if (in_.domains.load(std::memory_order_relaxed)) domain = browser_domain(app, in_.child);
  std::string now = now_ts(in_.clock);

  if (!current_) {
    open(std::move(app), std::move(domain), now);
    return;
  }
  // The clock was set back: moving the end to now would make the segment end
  // before it starts and lose what it held, so it stays closed where it ends
  // and the activity goes on in a new one. Both are Timestamp texts, which
  // order as their times.
  if (now < current_->end) {
    open(std::move(app), std::move(domain), now);
    return;
  }
  // A change ends the open segment where the next one starts, in one write.
  if (app != current_->app || domain != current_->domain) {
    SegmentWriter::Switched s = writer_.extend_then_insert(current_->id, app, domain, now);
    if (s.extended == Extended::Failed || !s.id) {
      current_.reset();
      return;
    }
    current_ = Segment{std::move(app), std::move(domain), std::move(*s.id), now};
    return;
  }
  switch (writer_.extend(current_->id, now)) {
    case Extended::Failed:
      current_.reset();
      return;
    case Extended::Gone:
      // Its row was deleted (a restore): keeping it would record nothing
      // until the next change, so the activity goes on in a new segment.
      open(std::move(app), std::move(domain), now);
      return;
    case Extended::Yes:
      current_->end = now;
      return;
  }
}


void SamplerCore::open(std::string app, std::optional<std::string> domain, const std::string& now) {
  auto id = writer_.insert(app, domain, now);
  if (!id) {
    current_.reset();
    return;
  }
  current_ = Segment{std::move(app), std::move(domain), std::move(*id), now};
}

}  // namespace bc::activity
