// Shared by the application's probe and the bare program, so both are timed
// by the same test: polls a page until a script condition holds, then prints
// "READY" on standard output.
#pragma once
#include <webkit2/webkit2.h>

#include <cstdio>

namespace bc::bench {

struct PagePoll {
  WebKitWebView* view;
  const char* condition;  // a function body returning true once drawn
};

inline void poll_until_drawn(PagePoll* p) {
  webkit_web_view_call_async_javascript_function(
      p->view, p->condition, -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* src, GAsyncResult* res, gpointer data) {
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
          poll_until_drawn(static_cast<PagePoll*>(again));
          return G_SOURCE_REMOVE;
        }, data);
      },
      p);
}

}  // namespace bc::bench
