// The application for the start-up benchmark: the product's own start-up
// with an observer that prints "READY" once the main page shows the frame
// with its sidebar and no "Loading…" (the first load of the data finished),
// then keeps running until it is stopped. SIGUSR2 closes main the way its
// close button does (the window hides; the tray keeps the application).
// Not SIGUSR1: the engine suspends threads with it for its garbage collector,
// and a process that takes it over hangs at the next collection.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include "page_drawn.h"

#include "shell/application.h"
#include "shell/shell_host.h"

namespace {

constexpr const char* kDrawn =
    "return !!document.querySelector('.sidebar') && !!document.querySelector('.main') &&"
    " !document.querySelector('.main > .empty.muted');";

}  // namespace

int main() {
  bc::shell::RunOptions options;
  options.on_started = [](bc::shell::ShellHost& host) {
    static bc::bench::PagePoll p{host.view("main"), kDrawn};
    bc::bench::poll_until_drawn(&p);
    g_unix_signal_add(SIGUSR2, +[](gpointer h) -> gboolean {
      GtkWindow* main = static_cast<bc::shell::ShellHost*>(h)->window("main");
      if (main) gtk_window_close(main);
      return G_SOURCE_CONTINUE;
    }, &host);
  };
  bc::shell::run(options);
}
