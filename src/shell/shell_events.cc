#include "shell/shell_events.h"

namespace bc::shell {

namespace {

// The page's bridge module installs window.__bcDeliver; events that arrive
// before it are dropped, as events before any listener are.
constexpr const char* kDeliverScript =
    "const f = window.__bcDeliver; if (typeof f === 'function') f(name, payload);";

void call_deliver(WebKitWebView* view, const std::string& event, const std::string& payload) {
  GVariantDict dict;
  g_variant_dict_init(&dict, nullptr);
  g_variant_dict_insert(&dict, "name", "s", event.c_str());
  g_variant_dict_insert(&dict, "payload", "s", payload.c_str());
  webkit_web_view_call_async_javascript_function(view, kDeliverScript, -1,
                                                 g_variant_dict_end(&dict), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

}  // namespace

struct ShellEvents::Delivery {
  ShellEvents* self;
  std::string window;  // empty: every window
  std::string event;
  std::string payload;
};

void ShellEvents::add_view(const std::string& label, WebKitWebView* view) {
  std::lock_guard<std::mutex> g(m_);
  views_[label] = view;
}

void ShellEvents::emit_all(std::string_view event, const Json& payload) {
  post({}, event, payload);
}

void ShellEvents::emit_to(std::string_view window, std::string_view event, const Json& payload) {
  post(std::string(window), event, payload);
}

void ShellEvents::post(std::string window, std::string_view event, const Json& payload) {
  auto* d = new Delivery{this, std::move(window), std::string(event), dump_compact(payload)};
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &ShellEvents::deliver, d, nullptr);
}

int ShellEvents::deliver(void* data) {
  auto* d = static_cast<Delivery*>(data);
  std::map<std::string, WebKitWebView*> views;
  {
    std::lock_guard<std::mutex> g(d->self->m_);
    views = d->self->views_;
  }
  for (const auto& [label, view] : views)
    if (d->window.empty() || d->window == label) call_deliver(view, d->event, d->payload);
  delete d;
  return G_SOURCE_REMOVE;
}

}  // namespace bc::shell
