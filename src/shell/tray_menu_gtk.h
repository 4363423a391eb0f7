// The tray item's GtkMenu: Start / Stop timer, a separator, Open Brindlecove,
// Quit Brindlecove. Each item carries its id; choosing one runs its action.
#pragma once
#include <gtk/gtk.h>

#include "shell/shell_host.h"

namespace bc::shell {

// extra_first: an item to put above the four (the quick panel entry of an
// item that gets no clicks of its own), or null. The caller owns the menu.
GtkMenu* build_tray_menu(ShellHost& host, GtkWidget* extra_first);

}  // namespace bc::shell
