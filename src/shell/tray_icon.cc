#include <cairo.h>
#include <gdk/gdk.h>

#include <cmath>

#include "shell/tray.h"

namespace bc::shell {

GdkPixbuf* draw_tray_icon(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  double u = size / 44.0;
  auto shape = [&](double width) {
    cairo_set_line_width(cr, width * u);
    cairo_arc(cr, 22 * u, 22 * u, 16 * u, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 14.5 * u, 22.5 * u);
    cairo_line_to(cr, 19.5 * u, 27.5 * u);
    cairo_line_to(cr, 29.5 * u, 16.5 * u);
    cairo_stroke(cr);
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 0.15, 0.15, 0.15, 0.9);
  shape(6.5);
  cairo_set_source_rgba(cr, 0.93, 0.93, 0.93, 1);
  shape(4.5);
  cairo_destroy(cr);
  GdkPixbuf* pb = gdk_pixbuf_get_from_surface(s, 0, 0, size, size);
  cairo_surface_destroy(s);
  return pb;
}

}  // namespace bc::shell
