#include "shell/app_icon.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

extern "C" void bc_window_icon_register_resource(void);

namespace bc::shell {

void set_default_window_icon() {
  bc_window_icon_register_resource();
  GList* icons = nullptr;
  for (const char* size : {"32", "48", "64", "128"}) {
    std::string path = std::string("/com/brindlecove/app/icons/") + size + ".png";
    GError* err = nullptr;
    GdkPixbuf* pb = gdk_pixbuf_new_from_resource(path.c_str(), &err);
    if (!pb) {
      std::fprintf(stderr, "[shell] window icon %s: %s\n", path.c_str(), err ? err->message : "unreadable");
      g_clear_error(&err);
      continue;
    }
    icons = g_list_append(icons, pb);
  }
  if (icons) gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace bc::shell
