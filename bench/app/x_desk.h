// The benchmark's own X client: it finds a program's main window, gives the
// keyboard focus to it or to a small window of its own (another client's
// window, as when the user works in another program), and closes a window
// the way a window manager's close button does (WM_DELETE_WINDOW).
#pragma once
#include <sys/types.h>

#include <memory>

namespace bc::bench {

class XDesk {
 public:
  // Connects to $DISPLAY; throws std::runtime_error when it cannot.
  XDesk();
  ~XDesk();
  XDesk(const XDesk&) = delete;
  XDesk& operator=(const XDesk&) = delete;

  // The mapped top-level window of process `pid` titled `title`, waiting up
  // to `timeout_ms` for it to appear; 0 when none did.
  unsigned long find_shown(pid_t pid, const char* title, int timeout_ms);
  // Maps this client's own small window (once) and gives it the focus.
  void focus_own();
  // Gives the focus to `window`.
  void focus(unsigned long window);
  // Asks `window`'s client to close it.
  void close(unsigned long window);
  // Whether `window` is still mapped and viewable.
  bool shown(unsigned long window);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace bc::bench
