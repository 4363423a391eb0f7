// The application for the start-up benchmark: the product's own start-up
// with an observer that prints "READY" once the main page shows the frame
// with its sidebar and no "Loading…" (the first load of the data finished),
// then keeps running until it is stopped.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "shell/application.h"
#include "shell/shell_host.h"

namespace {

constexpr const char* kDrawn =
    "return !!document.querySelector('.sidebar') && !!document.querySelector('.main') &&"
    " !document.querySelector('.main > .empty.muted');";

void poll(bc::shell::ShellHost* host) {
  webkit_web_view_call_async_javascript_function(
      host->view("main"), kDrawn, -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* src, GAsyncResult* res, gpointer h) {
        JSCValue* v = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(src), res, nullptr);
        bool drawn = v && jsc_value_is_boolean(v) && jsc_value_to_boolean(v);
        if (v) g_object_unref(v);
        if (drawn) {
          std::printf("READY\n");
          std::fflush(stdout);
          return;
        }
        g_timeout_add(10, +[](gpointer again) -> gboolean {
          poll(static_cast<bc::shell::ShellHost*>(again));
          return G_SOURCE_REMOVE;
        }, h);
      },
      host);
}

}  // namespace

int main() {
  bc::shell::RunOptions options;
  options.on_started = [](bc::shell::ShellHost& host) { poll(&host); };
  bc::shell::run(options);
}
