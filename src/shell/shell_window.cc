#include "shell/shell_window.h"

#include <iostream>

#include "shell/opener_scope.h"
#include "shell/permissions.h"
#include "shell/shell_host.h"
#include "shell/shell_services.h"
#include "util/error.h"
#include "util/json.h"

namespace bc::shell {

namespace {

// Where the desktop puts window buttons: "close,minimize:menu" has them left.
bool buttons_on_left() {
  gchar* layout = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-decoration-layout", &layout, nullptr);
  std::string l = layout ? layout : "";
  g_free(layout);
  std::string left = l.substr(0, l.find(':'));
  for (const char* b : {"close", "minimize", "maximize"})
    if (left.find(b) != std::string::npos) return true;
  return false;
}

// A client-side frame whose only title-bar content is the window buttons,
// floating transparently over the top corner of the page; the page's own
// drag regions move the window.
void add_overlay_title_bar(GtkWindow* w, GtkWidget* view) {
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), view);

  GtkWidget* bar = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
  gtk_widget_set_valign(bar, GTK_ALIGN_START);
  gtk_widget_set_halign(bar, buttons_on_left() ? GTK_ALIGN_START : GTK_ALIGN_END);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(
      css,
      "headerbar { background: transparent; box-shadow: none; border: none;"
      " min-height: 30px; padding: 0 6px; }",
      -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(bar), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), bar);
  gtk_widget_show(bar);

  // A title bar that is never shown: the frame stays client-side (buttons,
  // resize edges, shadow) without a title area above the page.
  gtk_window_set_titlebar(w, gtk_event_box_new());
  gtk_container_add(GTK_CONTAINER(w), overlay);
  gtk_widget_show(overlay);
}

// Gives the page its window label and the font families this machine
// lacks before any of its scripts run. The label is one of our own
// constants, written as a JSON string literal.
void add_bootstrap_script(WebKitUserContentManager* ucm, const std::string& label,
                                 const std::string& fonts) {
  std::string src = "Object.defineProperty(window, '__BC_LABEL__', {value: " +
                    dump_compact(Json(label)) + ", writable: false});" + fonts;
  std::string origin = std::string(kOrigin) + "/*";
  const char* allow[] = {origin.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(
      src.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);
}

// Pages stay on the application's origin. A link the user follows to an
// address of the opener's scope opens in the system's browser instead.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string target = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_origin(target)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  bool followed = webkit_navigation_action_get_navigation_type(action) ==
                      WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                  webkit_navigation_action_is_user_gesture(action);
  webkit_policy_decision_ignore(decision);
  if (followed && address_in_scope(target)) {
    try {
      GtkServices::open_address(target);
    } catch (const Error& e) {
      std::cerr << "[opener] " << e.what() << std::endl;
    }
  }
  return TRUE;
}

}  // namespace

std::unique_ptr<ShellWindow> build_window(const WindowConfig& cfg, const std::string& fonts_script,
                                          const WindowParts& parts) {
  auto sw = std::make_unique<ShellWindow>();
  sw->label = cfg.label;

  GtkWidget* win = gtk_application_window_new(parts.gtk);
  GtkWindow* w = GTK_WINDOW(win);
  gtk_window_set_title(w, cfg.title.c_str());
  gtk_window_set_default_size(w, cfg.width, cfg.height);
  gtk_window_set_resizable(w, cfg.resizable);
  gtk_window_set_decorated(w, cfg.decorations);
  gtk_window_set_deletable(w, cfg.closable);
  gtk_window_set_keep_above(w, cfg.always_on_top);
  gtk_window_set_skip_taskbar_hint(w, cfg.skip_taskbar);
  gtk_window_set_skip_pager_hint(w, cfg.skip_taskbar);
  gtk_window_set_accept_focus(w, cfg.focusable);
  if (cfg.centred) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  if (cfg.min_width > 0) {
    GdkGeometry g{};
    g.min_width = cfg.min_width;
    g.min_height = cfg.min_height;
    gtk_window_set_geometry_hints(w, nullptr, &g, GDK_HINT_MIN_SIZE);
  }
  if (cfg.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(win);
    GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
    if (rgba) gtk_widget_set_visual(win, rgba);  // needs a compositor to show through
    gtk_widget_set_app_paintable(win, TRUE);
  }

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  add_bootstrap_script(ucm, cfg.label, fonts_script);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Every later window is related to the first, so all pages share one web
  // process (a hidden hud would otherwise hold one of its own). Each view
  // keeps its own content manager: the bridge tells callers apart by it.
  // A related view is driven under automation when the first one is, so
  // the session's window handles reach hud too.
  WebKitWebView* related = parts.related;
  gboolean automated = parts.automation;
  GtkWidget* view = GTK_WIDGET(
      related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                             "user-content-manager", ucm, "settings", settings, nullptr)
              : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", parts.web, "user-content-manager",
                             ucm, "settings", settings, "is-controlled-by-automation",
                             automated, nullptr));
  g_object_unref(settings);
  sw->window = w;
  sw->view = WEBKIT_WEB_VIEW(view);
  // A size request on the page keeps a fixed-size window from shrinking to
  // the webview's natural size and is the minimum of a resizable one.
  if (!cfg.resizable) gtk_widget_set_size_request(view, cfg.width, cfg.height);
  else if (cfg.min_width > 0) gtk_widget_set_size_request(view, cfg.min_width, cfg.min_height);
  if (cfg.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(sw->view, &clear);
  }
  if (cfg.decorations && cfg.overlay_title_bar) add_overlay_title_bar(w, view);
  else gtk_container_add(GTK_CONTAINER(win), view);

  parts.bridge->connect(ucm, sw->label, sw->view);
  g_object_unref(ucm);  // the view holds it
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), sw.get());
  g_signal_connect(view, "permission-request",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* r, gpointer) {
                     webkit_permission_request_deny(r);
                     return TRUE;
                   }),
                   nullptr);
  g_signal_connect(win, "delete-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer) {
                     // Closing only hides; windows live as long as the process.
                     gtk_widget_hide(widget);
                     return TRUE;
                   }),
                   nullptr);
  if (cfg.label == kHudLabel) {
    g_signal_connect(win, "focus-out-event",
                     G_CALLBACK(+[](GtkWidget* widget, GdkEventFocus*, gpointer at) {
                       *static_cast<std::optional<int64_t>*>(at) = monotonic_ms();
                       gtk_widget_hide(widget);
                       return FALSE;
                     }),
                     parts.hud_blurred_at);
    // Before the page sees it: Escape puts the panel away, as a click elsewhere does.
    g_signal_connect(win, "key-press-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventKey* e, gpointer) -> gboolean {
                       if (e->keyval != GDK_KEY_Escape) return FALSE;
                       gtk_widget_hide(widget);
                       return TRUE;
                     }),
                     nullptr);
  }

  parts.events->add_view(cfg.label, sw->view);
  std::string page = std::string(kOrigin) + "/" + cfg.page;
  webkit_web_view_load_uri(sw->view, page.c_str());
  gtk_widget_show(view);
  if (cfg.visible) gtk_widget_show(win);
  else gtk_widget_realize(win);
  return sw;
}

}  // namespace bc::shell
