// The front application on an X11 desktop: the class part of WM_CLASS of the
// window the window manager marks active (_NET_ACTIVE_WINDOW), else its
// process name. Empty without a display, an EWMH window manager or an active
// window. One instance per thread that asks.
#pragma once
#include "activity/front_app.h"

struct bc_x11;

namespace bc::platform {

class X11FrontApp final : public activity::FrontApp {
 public:
  X11FrontApp();
  ~X11FrontApp() override;
  X11FrontApp(const X11FrontApp&) = delete;
  X11FrontApp& operator=(const X11FrontApp&) = delete;
  std::string name() override;

 private:
  bc_x11* x_;
};

}  // namespace bc::platform
