#include "platform/x11_idle.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

namespace bc::platform {

struct X11Idle::Conn {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  bool has_extension = false;
  ~Conn() {
    if (c) xcb_disconnect(c);
  }
};

X11Idle::X11Idle() = default;
X11Idle::~X11Idle() = default;

double X11Idle::idle_seconds() {
  std::lock_guard<std::mutex> g(m_);
  if (conn_ && xcb_connection_has_error(conn_->c)) conn_.reset();
  if (!conn_) {
    int screen_num = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_num);
    auto conn = std::make_unique<Conn>();
    conn->c = c;
    if (xcb_connection_has_error(c)) return std::nan("");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_num && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return std::nan("");
    conn->root = it.data->root;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_screensaver_id);
    conn->has_extension = ext && ext->present;
    conn_ = std::move(conn);
  }
  if (!conn_->has_extension) return std::nan("");
  xcb_screensaver_query_info_reply_t* r = xcb_screensaver_query_info_reply(
      conn_->c, xcb_screensaver_query_info(conn_->c, conn_->root), nullptr);
  if (!r) return std::nan("");
  double secs = r->ms_since_user_input / 1000.0;
  std::free(r);
  return secs;
}

}  // namespace bc::platform
