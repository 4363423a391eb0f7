#define _GNU_SOURCE
#include "bc_native.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

struct bc_x11 {
  xcb_connection_t *conn;
  xcb_window_t root;
  xcb_atom_t net_active_window;
  xcb_atom_t net_wm_pid;
};

static xcb_atom_t intern(xcb_connection_t *c, const char *name) {
  xcb_intern_atom_reply_t *r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
  xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
  free(r);
  return a;
}

static int connect_x(bc_x11 *x) {
  int screen_num = 0;
  xcb_connection_t *c = xcb_connect(NULL, &screen_num);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return 0;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_num && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    xcb_disconnect(c);
    return 0;
  }
  x->conn = c;
  x->root = it.data->root;
  x->net_active_window = intern(c, "_NET_ACTIVE_WINDOW");
  x->net_wm_pid = intern(c, "_NET_WM_PID");
  return 1;
}

bc_x11 *bc_x11_open(void) {
  bc_x11 *x = calloc(1, sizeof *x);
  if (!x) return NULL;
  if (!connect_x(x)) {
    free(x);
    return NULL;
  }
  return x;
}

void bc_x11_close(bc_x11 *x) {
  if (!x) return;
  if (x->conn) xcb_disconnect(x->conn);
  free(x);
}

void bc_free(char *s) { free(s); }

/* The property's reply, or NULL when it is absent or of another format. */
static xcb_get_property_reply_t *get_property(bc_x11 *x, xcb_window_t w, xcb_atom_t prop,
                                              xcb_atom_t type, uint8_t format, uint32_t len) {
  xcb_get_property_cookie_t ck = xcb_get_property(x->conn, 0, w, prop, type, 0, len);
  xcb_get_property_reply_t *r = xcb_get_property_reply(x->conn, ck, NULL);
  if (r && (r->format != format || xcb_get_property_value_length(r) <= 0)) {
    free(r);
    r = NULL;
  }
  return r;
}

static xcb_window_t active_window(bc_x11 *x) {
  if (x->net_active_window == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
  xcb_get_property_reply_t *r =
      get_property(x, x->root, x->net_active_window, XCB_ATOM_ANY, 32, 1);
  xcb_window_t w = XCB_WINDOW_NONE;
  if (r) w = *(xcb_window_t *)xcb_get_property_value(r);
  free(r);
  return w;
}

/* WM_CLASS holds "instance\0class\0"; the class is the application's name. */
static char *wm_class(bc_x11 *x, xcb_window_t w) {
  xcb_get_property_reply_t *r = get_property(x, w, XCB_ATOM_WM_CLASS, XCB_ATOM_ANY, 8, 1024);
  if (!r) return NULL;
  const char *v = xcb_get_property_value(r);
  int n = xcb_get_property_value_length(r);
  const char *nul = memchr(v, '\0', (size_t)n);
  char *out = NULL;
  if (nul && nul + 1 < v + n) {
    const char *cls = nul + 1;
    size_t len = strnlen(cls, (size_t)(v + n - cls));
    if (len > 0) out = strndup(cls, len);
  }
  free(r);
  return out;
}

static char *process_name(bc_x11 *x, xcb_window_t w) {
  if (x->net_wm_pid == XCB_ATOM_NONE) return NULL;
  xcb_get_property_reply_t *r = get_property(x, w, x->net_wm_pid, XCB_ATOM_ANY, 32, 1);
  if (!r) return NULL;
  unsigned pid = *(uint32_t *)xcb_get_property_value(r);
  free(r);
  if (pid == 0) return NULL;
  char path[32];
  snprintf(path, sizeof path, "/proc/%u/comm", pid);
  FILE *f = fopen(path, "re");
  if (!f) return NULL;
  char buf[64];
  size_t len = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  while (len > 0 && (buf[len - 1] == '\n' || buf[len - 1] == '\0')) --len;
  return len > 0 ? strndup(buf, len) : NULL;
}

char *bc_frontmost_app(bc_x11 *x) {
  if (x && x->conn && xcb_connection_has_error(x->conn)) {
    xcb_disconnect(x->conn);
    x->conn = NULL;
  }
  if (x && !x->conn) connect_x(x);
  char *name = NULL;
  if (x && x->conn) {
    xcb_window_t w = active_window(x);
    if (w != XCB_WINDOW_NONE) {
      name = wm_class(x, w);
      if (!name) name = process_name(x, w);
    }
  }
  return name ? name : strdup("");
}
