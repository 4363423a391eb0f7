// Idle time from the X server's screen-saver extension: the time since the
// last keyboard or pointer input of any client. NaN when there is no display
// or the server lacks the extension (callers count that as 0).
#pragma once
#include <memory>
#include <mutex>

#include "app/app_state.h"

namespace bc::platform {

class X11Idle final : public IdleSource {
 public:
  X11Idle();
  ~X11Idle() override;
  double idle_seconds() override;

 private:
  struct Conn;
  std::mutex m_;
  std::unique_ptr<Conn> conn_;  // opened on first use, reopened after a break
};

}  // namespace bc::platform
