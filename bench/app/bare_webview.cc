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
// With --clock it shows one running clock in the built page's style sheet,
// ticking on whole seconds as the program's does, and prints "READY" once
// it is drawn: the least a window with a running timer can cost.
//   bare_webview DIST_DIR --clock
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
bool g_clock = false;
WebKitWebView* g_main = nullptr;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The built page's style sheet, as its index.html names it.
std::string style_sheet() {
  std::string index = read_file(g_dist + "/index.html");
  size_t link = index.find("rel=\"stylesheet\"");
  size_t href = link == std::string::npos ? link : index.find("href=\"", link);
  if (href == std::string::npos) return "";
  href += 6;
  return index.substr(href, index.find('"', href) - href);
}

std::string clock_page() {
  return "<!doctype html><html><head><meta charset=\"UTF-8\"><link rel=\"stylesheet\" href=\"" + style_sheet() +
         "\"></head><body><span class=\"timer-clock\">00:00:00</span><script>"
         "const text = document.querySelector('.timer-clock').firstChild;"
         "const pad = (n) => String(n).padStart(2, '0');"
         "let s = 0;"
         "const tick = () => { s++; text.data = `${pad(Math.floor(s / 3600))}:${pad(Math.floor(s / 60) % 60)}:${pad(s % 60)}`; };"
         "setTimeout(() => { tick(); setInterval(tick, 1000); }, 1000 - (Date.now() % 1000));"
         "</script></body></html>";
}

void serve(WebKitURISchemeRequest* req, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(req);
  if (path.empty() || path == "/") path = "/index.html";
  std::string body = path == "/clock.html"    ? clock_page()
                     : path == "/static.html" ? read_file(g_static)
                                              : read_file(g_dist + path);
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
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), g_clock             ? "bare://localhost/clock.html"
                                                  : g_static.empty() ? "bare://localhost/index.html"
                                                                     : "bare://localhost/static.html");
  return WEBKIT_WEB_VIEW(view);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_dist = argv[1];
  if (argc > 2) {
    if (std::string(argv[2]) == "--clock") g_clock = true;
    else g_static = argv[2];
  }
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
  if (g_clock) page_poll.condition = "return !!document.querySelector('.timer-clock');";
  else make_view(ctx, g_main, false);
  page_poll.view = g_main;
  g_signal_connect(g_main, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer) {
                     if (e == WEBKIT_LOAD_FINISHED) bc::bench::poll_until_drawn(&page_poll);
                   }), nullptr);
  gtk_main();
}
