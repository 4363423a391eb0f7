/* The desktop's front application, read from the X server (EWMH). Plain C
 * over xcb: xcb reports errors per request, so a window that vanishes
 * between two requests is an ordinary empty answer, not a process-wide
 * error handler call, and a connection may be used from any one thread. */
#ifndef BC_NATIVE_H
#define BC_NATIVE_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct bc_x11 bc_x11;

/* Connects to $DISPLAY; NULL when there is no display. */
bc_x11 *bc_x11_open(void);
void bc_x11_close(bc_x11 *x);

/* A newly allocated NUL-terminated string owned by the caller: the class part
 * of WM_CLASS of the window named by the root's _NET_ACTIVE_WINDOW, else the
 * name of that window's process (_NET_WM_PID), else "". The bytes are as the
 * client stored them (not checked as UTF-8). NULL only when even "" cannot be
 * allocated. A broken connection is reopened on the next call. */
char *bc_frontmost_app(bc_x11 *x);

/* Releases a string from bc_frontmost_app; NULL is ignored. */
void bc_free(char *s);

#ifdef __cplusplus
}
#endif

#endif
