#include "shell/shortcut.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include "shell/tray.h"
#include "util/error.h"

namespace bc::shell {

namespace {

struct Grab {
  ShellHost* host = nullptr;
  Display* dpy = nullptr;
  Window root = 0;
  KeyCode key = 0;
  unsigned mods = 0;           // Super|Alt
  unsigned ignored = 0;        // CapsLock|NumLock: not part of the combination
  bool down = false;           // a press seen and its release not yet
  int focus_outs_dropped = 0;  // their FocusIns, when the grab ends, go too
  int xi_opcode = -1;          // GDK takes focus changes from XInput 2 when it can
};

Grab g_grab;

unsigned modifier_of(Display* dpy, KeySym sym, unsigned fallback) {
  unsigned m = XkbKeysymToModifiers(dpy, sym);
  return m ? m : fallback;
}

// With detectable auto-repeat off, a held key sends release+press pairs at
// one instant; such a release is no release.
bool is_repeat(Display* dpy, const XKeyEvent& release) {
  if (!XEventsQueued(dpy, QueuedAfterReading)) return false;
  XEvent next;
  XPeekEvent(dpy, &next);
  return next.type == KeyPress && next.xkey.keycode == release.keycode &&
         next.xkey.time == release.time;
}

bool next_is_our_press(Display* dpy) {
  if (!XEventsQueued(dpy, QueuedAfterReading)) return false;
  XEvent next;
  XPeekEvent(dpy, &next);
  return next.type == KeyPress && next.xkey.keycode == g_grab.key;
}

// The server moves the focus to the grab window while the keys are down.
// GDK reports that as a focus loss, which would hide the hud under the
// user's eyes; the shortcut is no focus change, so those two events go.
bool is_focus_of_our_grab(const XEvent& e) {
  bool out = false, in = false;
  if (e.type == FocusOut || e.type == FocusIn) {
    out = e.type == FocusOut && e.xfocus.mode == NotifyGrab;
    in = e.type == FocusIn && e.xfocus.mode == NotifyUngrab;
  } else if (e.type == GenericEvent && e.xcookie.extension == g_grab.xi_opcode && e.xcookie.data) {
    const auto* f = static_cast<const XIFocusOutEvent*>(e.xcookie.data);
    if (e.xcookie.evtype == XI_FocusOut)
      out = f->mode == XINotifyGrab || f->mode == XINotifyPassiveGrab;
    else if (e.xcookie.evtype == XI_FocusIn)
      in = f->mode == XINotifyUngrab || f->mode == XINotifyPassiveUngrab;
  }
  if (out && next_is_our_press(g_grab.dpy)) {
    ++g_grab.focus_outs_dropped;
    return true;
  }
  if (in && g_grab.focus_outs_dropped > 0) {
    --g_grab.focus_outs_dropped;
    return true;
  }
  return false;
}

GdkFilterReturn on_xevent(GdkXEvent* xev, GdkEvent*, gpointer) {
  auto* e = static_cast<XEvent*>(xev);
  if (e->type == FocusIn || e->type == FocusOut || e->type == GenericEvent)
    return is_focus_of_our_grab(*e) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
  if (e->type != KeyPress && e->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const XKeyEvent& k = e->xkey;
  if (k.keycode != g_grab.key) return GDK_FILTER_CONTINUE;
  if (e->type == KeyPress) {
    if ((k.state & ~g_grab.ignored & (ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask |
                                       Mod4Mask | Mod5Mask)) != g_grab.mods)
      return GDK_FILTER_CONTINUE;
    if (!g_grab.down) {
      g_grab.down = true;
      tray_toggle_timer(*g_grab.host);
    }
    return GDK_FILTER_REMOVE;
  }
  if (!g_grab.down) return GDK_FILTER_CONTINUE;
  if (!is_repeat(g_grab.dpy, k)) g_grab.down = false;
  return GDK_FILTER_REMOVE;
}

}  // namespace

void grab_quick_timer_shortcut(ShellHost& host) {
  GdkDisplay* gd = gdk_display_get_default();
  if (!gd || !GDK_IS_X11_DISPLAY(gd)) throw Error("no X11 display to register it on");
  Display* dpy = GDK_DISPLAY_XDISPLAY(gd);
  KeyCode key = XKeysymToKeycode(dpy, XK_t);
  if (!key) throw Error("the keyboard has no T key");
  unsigned mods = modifier_of(dpy, XK_Super_L, Mod4Mask) | modifier_of(dpy, XK_Alt_L, Mod1Mask);
  unsigned numlock = modifier_of(dpy, XK_Num_Lock, Mod2Mask);
  Window root = gdk_x11_get_default_root_xwindow();

  const unsigned variants[] = {0, LockMask, numlock, LockMask | numlock};
  gdk_x11_display_error_trap_push(gd);
  // owner_events False: the press comes to the root window even while one of
  // our own windows has the focus, so the page never sees it as typing.
  for (unsigned v : variants) XGrabKey(dpy, key, mods | v, root, False, GrabModeAsync, GrabModeAsync);
  XSync(dpy, False);
  int err = gdk_x11_display_error_trap_pop(gd);
  if (err) {
    gdk_x11_display_error_trap_push(gd);
    for (unsigned v : variants) XUngrabKey(dpy, key, mods | v, root);
    gdk_x11_display_error_trap_pop_ignored(gd);
    if (err == BadAccess) throw Error("the key combination Super+Alt+T is taken by another program");
    char text[128];
    XGetErrorText(dpy, err, text, sizeof text);
    throw Error(text);
  }
  int xi_event = 0, xi_error = 0, xi_opcode = -1;
  if (!XQueryExtension(dpy, "XInputExtension", &xi_opcode, &xi_event, &xi_error)) xi_opcode = -1;
  g_grab = {&host, dpy, root, key, mods, LockMask | numlock, false, 0, xi_opcode};
  gdk_window_add_filter(nullptr, on_xevent, nullptr);
}

}  // namespace bc::shell
