#include "platform/x11_front_app.h"

#include "bc_native.h"
#include "util/text.h"

namespace bc::platform {

X11FrontApp::X11FrontApp() : x_(bc_x11_open()) {}
X11FrontApp::~X11FrontApp() { bc_x11_close(x_); }

std::string X11FrontApp::name() {
  if (!x_) x_ = bc_x11_open();  // the display may have come up since
  if (!x_) return {};
  char* s = bc_frontmost_app(x_);
  if (!s) return {};
  std::string out = utf8_lossy(s);
  bc_free(s);
  return out;
}

}  // namespace bc::platform
