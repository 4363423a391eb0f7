// The application for the start-up benchmark: the product's own start-up
// with an observer that prints "READY" once the main page shows the frame
// with its sidebar and no "Loading…" (the first load of the data finished),
// then keeps running until it is stopped. SIGUSR2 closes main the way its
// close button does (the window hides; the tray keeps the application).
// Not SIGUSR1: the engine suspends threads with it for its garbage collector,
// and a process that takes it over hangs at the next collection. SIGWINCH
// gives main the focus, then another small window (main stays shown), in
// turn; after each the probe prints "REST 1" or "REST 0", whether main's
// page then rests.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <cstdio>
#include <webkit2/webkit2.h>

#include "page_drawn.h"

#include "shell/application.h"
#include "shell/shell_host.h"

namespace {

constexpr const char* kDrawn =
    "return !!document.querySelector('.sidebar') && !!document.querySelector('.main') &&"
    " !document.querySelector('.main > .empty.muted');";

// Prints whether main's page rests, once the focus change has reached it.
void report_rest(bc::shell::ShellHost* host) {
  static bc::shell::ShellHost* h;
  h = host;
  g_timeout_add(500, +[](gpointer) -> gboolean {
    webkit_web_view_call_async_javascript_function(
        h->view("main"), "return document.documentElement.hasAttribute('data-rest');", -1, nullptr,
        nullptr, nullptr, nullptr,
        +[](GObject* src, GAsyncResult* res, gpointer) {
          JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(src), res, nullptr);
          bool rest = v && jsc_value_is_boolean(v) && jsc_value_to_boolean(v);
          if (v) g_object_unref(v);
          std::printf("REST %d\n", rest ? 1 : 0);
          std::fflush(stdout);
        },
        nullptr);
    return G_SOURCE_REMOVE;
  }, nullptr);
}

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
    // The application quits on SIGHUP: the focus goes by SIGWINCH, to main
    // the first time, to another small window the next, and so on.
    g_unix_signal_add(SIGWINCH, +[](gpointer h) -> gboolean {
      static GtkWidget* other = nullptr;
      static bool to_main = false;
      auto* shell = static_cast<bc::shell::ShellHost*>(h);
      to_main = !to_main;
      if (to_main) {
        if (GtkWindow* main = shell->window("main")) gtk_window_present(main);
      } else {
        if (!other) {
          other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
          gtk_window_set_default_size(GTK_WINDOW(other), 40, 40);
          gtk_window_move(GTK_WINDOW(other), 1800, 1000);
        }
        gtk_widget_show(other);
        gtk_window_present(GTK_WINDOW(other));
      }
      report_rest(shell);
      return G_SOURCE_CONTINUE;
    }, &host);
  };
  bc::shell::run(options);
}
