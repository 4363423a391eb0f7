#include "x_desk.h"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bc::bench {

struct XDesk::State {
  Display* dpy = nullptr;
  Window own = 0;
};

namespace {

long pid_of(Display* dpy, Window w) {
  Atom prop = XInternAtom(dpy, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
      data && n == 1 && format == 32)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

std::string title_of(Display* dpy, Window w) {
  char* name = nullptr;
  std::string t;
  if (XFetchName(dpy, w, &name) && name) t = name;
  if (name) XFree(name);
  return t;
}

bool viewable(Display* dpy, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

}  // namespace

XDesk::XDesk() : s_(std::make_unique<State>()) {
  // A window that goes away between the listing and the look is no error.
  XSetErrorHandler(+[](Display*, XErrorEvent*) { return 0; });
  s_->dpy = XOpenDisplay(nullptr);
  if (!s_->dpy) throw std::runtime_error("cannot open the X display");
}

XDesk::~XDesk() {
  if (s_->own) XDestroyWindow(s_->dpy, s_->own);
  XCloseDisplay(s_->dpy);
}

unsigned long XDesk::find_shown(pid_t pid, const char* title, int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    Window root_ret, parent;
    Window* kids = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(s_->dpy, DefaultRootWindow(s_->dpy), &root_ret, &parent, &kids, &n)) {
      for (unsigned int i = 0; i < n && !found; ++i)
        if (pid_of(s_->dpy, kids[i]) == pid && title_of(s_->dpy, kids[i]) == title && viewable(s_->dpy, kids[i]))
          found = kids[i];
      if (kids) XFree(kids);
    }
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return 0;
}

void XDesk::focus_own() {
  if (!s_->own) {
    s_->own = XCreateSimpleWindow(s_->dpy, DefaultRootWindow(s_->dpy), 1800, 1000, 40, 40, 0, 0, 0);
    XStoreName(s_->dpy, s_->own, "another program");
    XMapRaised(s_->dpy, s_->own);
    XSync(s_->dpy, False);
    while (!viewable(s_->dpy, s_->own)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  focus(s_->own);
}

void XDesk::focus(unsigned long window) {
  XRaiseWindow(s_->dpy, window);
  XSetInputFocus(s_->dpy, window, RevertToPointerRoot, CurrentTime);
  XSync(s_->dpy, False);
}

void XDesk::close(unsigned long window) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(s_->dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(s_->dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(s_->dpy, window, False, NoEventMask, &e);
  XSync(s_->dpy, False);
}

bool XDesk::shown(unsigned long window) { return viewable(s_->dpy, window); }

}  // namespace bc::bench
