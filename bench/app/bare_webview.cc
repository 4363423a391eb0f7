// The yardstick of the start-up and memory benchmark: a bare WebKitGTK
// program with two windows whose views are related (one web process), both
// loading the same built page from a custom secure scheme. Prints "READY"
// once the first view's page has loaded and drawn its frame.
//   bare_webview DIST_DIR
// With a second argument it shows that file instead, as a static page beside
// the built page's style sheet and fonts, and prints the line of text the
// page leaves in window.bcStatic once it has set it (how long it took to
// draw itself), then quits:
//   bare_webview DIST_DIR PAGE.html
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>

#include "page_drawn.h"
#include <sstream>
#include <string>

namespace {

std::string g_dist;
std::string g_static;
WebKitWebView* g_main = nullptr;

void serve(WebKitURISchemeRequest* req, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(req);
  if (path.empty() || path == "/") path = "/index.html";
  std::ifstream in(path == "/static.html" ? g_static : g_dist + path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string body = ss.str();
  const char* type = path.ends_with(".js")      ? "text/javascript"
                     : path.ends_with(".css")   ? "text/css"
                     : path.ends_with(".woff2") ? "font/woff2"
                                                : "text/html";
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  webkit_uri_scheme_request_finish(req, stream, static_cast<gint64>(body.size()), type);
  g_object_unref(stream);
}

// The same test as the application's probe, minus the data: the page
// without a shell shows its frame once its script ran.
bc::bench::PagePoll page_poll{nullptr, "return !!document.querySelector('.sidebar');"};

// Polls the static page until it has left its figure, prints it and quits.
void poll_static(WebKitWebView* view) {
  webkit_web_view_call_async_javascript_function(
      view, "return window.bcStatic ?? null;", -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* src, GAsyncResult* res, gpointer) {
        JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(src), res, nullptr);
        if (v && jsc_value_is_string(v)) {
          char* text = jsc_value_to_string(v);
          std::printf("%s\n", text);
          std::fflush(stdout);
          g_free(text);
          g_object_unref(v);
          gtk_main_quit();
          return;
        }
        if (v) g_object_unref(v);
        g_timeout_add(50, +[](gpointer data) -> gboolean {
          poll_static(WEBKIT_WEB_VIEW(data));
          return G_SOURCE_REMOVE;
        }, src);
      },
      nullptr);
}

WebKitWebView* make_view(WebKitWebContext* ctx, WebKitWebView* related, bool shown) {
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(win), shown ? 1120 : 340, shown ? 800 : 424);
  WebKitSettings* s = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* view = GTK_WIDGET(related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", s, nullptr)
                                       : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, "settings", s, nullptr));
  g_object_unref(s);
  gtk_container_add(GTK_CONTAINER(win), view);
  gtk_widget_show(view);
  if (shown) gtk_widget_show(win);
  else gtk_widget_realize(win);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view),
                           g_static.empty() ? "bare://localhost/index.html" : "bare://localhost/static.html");
  return WEBKIT_WEB_VIEW(view);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_dist = argv[1];
  if (argc > 2) g_static = argv[2];
  gdk_set_allowed_backends("x11");
  gtk_init(nullptr, nullptr);
  WebKitWebContext* ctx = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(ctx, "bare", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(ctx), "bare");
  g_main = make_view(ctx, nullptr, true);
  if (!g_static.empty()) {
    poll_static(g_main);
    gtk_main();
    return 0;
  }
  make_view(ctx, g_main, false);
  page_poll.view = g_main;
  g_signal_connect(g_main, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer) {
                     if (e == WEBKIT_LOAD_FINISHED) bc::bench::poll_until_drawn(&page_poll);
                   }), nullptr);
  gtk_main();
}
