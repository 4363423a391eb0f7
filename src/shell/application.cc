#include "shell/application.h"

#include <glib-unix.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "util/ids.h"
#include "app/startup.h"
#include "dispatch/command_table.h"
#include "platform/instance_lock.h"
#include "platform/services.h"
#include "shell/app_config.h"
#include "shell/app_icon.h"
#include "shell/bridge_protocol.h"
#include "shell/engine_env.h"
#include "shell/font_families.h"
#include "shell/large_answers.h"
#include "shell/notifier.h"
#include "shell/opener_scope.h"
#include "shell/permissions.h"
#include "shell/setup_hook.h"
#include "shell/setup_steps.h"
#include "shell/shell_events.h"
#include "shell/shell_services.h"
#include "util/error.h"

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <gdk/gdkx.h>

namespace bc::shell {

int64_t monotonic_ms() { return g_get_monotonic_time() / 1000; }

namespace {

// A person who started us from a launcher never sees standard error, so
// where a display can be had the same text is shown before exiting.
[[noreturn]] void fatal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  if (gtk_init_check(nullptr, nullptr)) {
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next) gtk_widget_hide(GTK_WIDGET(l->data));
    g_list_free(tops);
    GtkWidget* d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_CLOSE, "%s", "Brindlecove could not start");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(d), "%s", line.c_str());
    gtk_window_set_title(GTK_WINDOW(d), kProductName);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(d));
  }
  _exit(101);
}

class Application;

// One window with its webview; the binding the GTK callbacks get.
struct ShellWindow {
  Application* app = nullptr;
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

class Application final : public ShellHost, public Shell {
 public:
  Application(AppContext context, const RunOptions& options)
      : context_(std::move(context)),
        options_(options),
        services_(*this, process_, options.service_override),
        large_answers_(monotonic_ms, [this](int64_t delay_ms) { sweep_answers_after(delay_ms); }),
        fonts_(start_font_check()) {}

  int run() {
    app_.clock = &clock_;
    app_.ids = &ids_;
    platform_.attach(app_);
    app_.events = &events_;
    app_.shell = this;

    gtk_ = gtk_application_new(kAppId, G_APPLICATION_DEFAULT_FLAGS);
    if (!gtk_) fatal("failed to build the application: no GtkApplication");
    g_signal_connect(gtk_, "startup", G_CALLBACK(+[](GApplication*, gpointer self) {
                       static_cast<Application*>(self)->on_startup();
                     }),
                     this);
    g_signal_connect(gtk_, "activate", G_CALLBACK(+[](GApplication*, gpointer self) {
                       // A later launch of the executable lands here, like a
                       // click on the Dock icon: bring main forward.
                       static_cast<Application*>(self)->show_main();
                     }),
                     this);
    // No arguments: the application reads none of its own.
    int status = g_application_run(G_APPLICATION(gtk_), 0, nullptr);
    if (process_.restarting()) {
      // The new image opens the database itself: end the background work
      // and close this one's connection first.
      platform_.stop_background(app_);
      app_.db.reset();
    }
    return process_.finish(status);
  }

  // ShellHost
  AppState& app() override { return app_; }
  const CommandTable& commands() override {
    return options_.commands ? *options_.commands : command_table();
  }
  GtkWindow* window(std::string_view label) override {
    ShellWindow* w = find(label);
    return w ? w->window : nullptr;
  }
  WebKitWebView* view(std::string_view label) override {
    ShellWindow* w = find(label);
    return w ? w->view : nullptr;
  }
  void show_main() override { show_main_window(); }
  std::optional<int64_t> hud_blurred_at_ms() const override { return hud_blurred_at_; }
  EventSink& events() override { return events_; }
  Notifier& notifier() override { return notifier_; }
  void quit() override {
    if (gtk_) g_application_quit(G_APPLICATION(gtk_));
  }

  // Shell
  void show_main_window() override {
    GtkWindow* w = window(kMainLabel);
    if (!w) return;
    gtk_widget_show(GTK_WIDGET(w));
    gtk_window_deiconify(w);
    // A real timestamp: focus-stealing prevention refuses GDK_CURRENT_TIME.
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    guint32 t = gw && GDK_IS_X11_WINDOW(gw) ? gdk_x11_get_server_time(gw) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(w, t);
  }

 private:
  // Which interface fonts are absent, asked on a thread of its own while
  // GTK and the engine start; on this thread if none can be had.
  static std::future<std::string> start_font_check() {
    auto check = [] { return absent_fonts_script(absent_font_families(interface_font_families())); };
    try {
      return std::async(std::launch::async, check);
    } catch (const std::system_error&) {
      return std::async(std::launch::deferred, check);
    }
  }

  ShellWindow* find(std::string_view label) {
    for (auto& w : windows_)
      if (w->label == label) return w.get();
    return nullptr;
  }

  ShellWindow* owner(WebKitWebView* view) {
    for (auto& w : windows_)
      if (w->view == view) return w.get();
    return nullptr;
  }

  void on_startup() {
    g_application_hold(G_APPLICATION(gtk_));  // hidden windows keep the process alive
    set_default_window_icon();
    install_quit_action();
    // A polite stop from outside ends the loop like Quit, so the webview's
    // storage is written out.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
      g_unix_signal_add(sig, +[](gpointer self) -> gboolean {
        static_cast<Application*>(self)->quit();
        return G_SOURCE_CONTINUE;
      }, this);
    try {
      app_.paths = resolve_paths();
    } catch (const Error&) {
      // Left empty: the setup hook reports the failure with its fixed text.
    }
    if (!app_.paths.data_dir.empty()) claim_data_dir();
    create_web_context();
    const std::string fonts = fonts_.get();
    for (const WindowConfig& cfg : context_.windows) create_window(cfg, fonts);

    ShellSetupSteps steps(*this, platform_);
    StartupError err;
    if (!run_setup_hook(app_, steps, err, std::cerr)) fatal(err.line());
    if (options_.on_started) options_.on_started(*this);
  }

  // Reached only by the primary instance. A launch that could not hand over
  // to a running one through the bus (no session bus) stops here, before it
  // opens the database. A lock that cannot be made at all is left to the
  // database open, which reports why the directory is unusable.
  void claim_data_dir() {
    if (instance_lock_.acquire(app_.paths.data_dir) != platform::InstanceLock::Result::kHeld)
      return;
    std::fprintf(stderr,
                 "Brindlecove is already running for %s; start it again from the same "
                 "desktop session to bring its window back\n",
                 app_.paths.data_dir.c_str());
    std::fflush(stderr);
    _exit(1);
  }

  void install_quit_action() {
    GSimpleAction* quit = g_simple_action_new("quit", nullptr);
    g_signal_connect(quit, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) {
                       static_cast<Application*>(self)->quit();
                     }),
                     this);
    g_action_map_add_action(G_ACTION_MAP(gtk_), G_ACTION(quit));
    g_object_unref(quit);
    const char* accels[] = {"<Primary>q", nullptr};
    gtk_application_set_accels_for_action(gtk_, "app.quit", accels);
  }

  void create_web_context() {
    WebKitWebsiteDataManager* data = nullptr;
    if (!app_.paths.data_dir.empty()) {
      std::string d = (app_.paths.data_dir / "webview").string();
      std::string c = (app_.paths.cache_dir / "webview").string();
      data = webkit_website_data_manager_new("base-data-directory", d.c_str(),
                                             "base-cache-directory", c.c_str(), nullptr);
    }
    web_ = data ? webkit_web_context_new_with_website_data_manager(data)
                : webkit_web_context_new();
    if (data) g_object_unref(data);
    // The pages come from the embedded map and never navigate elsewhere, so
    // the engine's page and resource caches would only hold memory.
    webkit_web_context_set_cache_model(web_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(
        web_, kScheme,
        +[](WebKitURISchemeRequest* req, gpointer self) {
          static_cast<Application*>(self)->serve(req);
        },
        this, nullptr);
    WebKitSecurityManager* sm = webkit_web_context_get_security_manager(web_);
    webkit_security_manager_register_uri_scheme_as_secure(sm, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, kScheme);
    if (options_.automation) allow_automation();
  }

  // WebKitWebDriver starts this executable and connects through the
  // inspector server it names; the session answers as browser "brindlecove"
  // and drives main's own view rather than a new one.
  void allow_automation() {
    webkit_web_context_set_automation_allowed(web_, TRUE);
    g_signal_connect(
        web_, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
          const SemVer& v = static_cast<Application*>(self)->context_.version;
          WebKitApplicationInfo* info = webkit_application_info_new();
          webkit_application_info_set_name(info, kPackageName);
          webkit_application_info_set_version(info, static_cast<guint64>(v.major),
                                              static_cast<guint64>(v.minor),
                                              static_cast<guint64>(v.patch));
          webkit_automation_session_set_application_info(session, info);
          webkit_application_info_unref(info);
          g_signal_connect(session, "create-web-view",
                           G_CALLBACK(+[](WebKitAutomationSession*, gpointer app) {
                             return static_cast<Application*>(app)->view(kMainLabel);
                           }),
                           self);
        }),
        this);
  }

  // Answers a page's request for an interface file from the embedded map.
  // No content security policy is added.
  void serve(WebKitURISchemeRequest* req) {
    const char* uri = webkit_uri_scheme_request_get_uri(req);
    const char* path = webkit_uri_scheme_request_get_path(req);
    bool ours = uri && is_app_origin(uri) && path;
    const EmbeddedAsset* asset = ours ? find_asset(context_.assets, path) : nullptr;
    int status = 200;
    std::string body;
    std::string type;
    std::optional<std::string> answer;
    if (ours && !asset) {
      ShellWindow* sw = owner(webkit_uri_scheme_request_get_web_view(req));
      if (sw) answer = large_answers_.take(sw->label, path);
    }
    if (answer) {
      body = std::move(*answer);
      type = "application/json";
    } else if (asset) {
      try {
        body = decode_asset(*asset);
        type = std::string(content_type_for(asset->path));
      } catch (const Error& e) {
        status = 500;
        body = e.what();
      }
    } else {
      status = 404;
      body = "Not Found";
    }
    if (status != 200) type = "text/plain";
    auto* kept = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        kept->data(), kept->size(), +[](gpointer p) { delete static_cast<std::string*>(p); }, kept);
    gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(stream, length);
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(resp, static_cast<guint>(status),
                                          status == 200 ? "OK" : nullptr);
    webkit_uri_scheme_response_set_content_type(resp, type.c_str());
    webkit_uri_scheme_request_finish_with_response(req, resp);
    g_object_unref(resp);
  }

  void create_window(const WindowConfig& cfg, const std::string& fonts_script) {
    auto sw = std::make_unique<ShellWindow>();
    sw->app = this;
    sw->label = cfg.label;

    GtkWidget* win = gtk_application_window_new(gtk_);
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
    WebKitWebView* related = windows_.empty() ? nullptr : windows_.front()->view;
    gboolean automated = options_.automation;
    GtkWidget* view = GTK_WIDGET(
        related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                               "user-content-manager", ucm, "settings", settings, nullptr)
                : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_, "user-content-manager",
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

    connect_bridge(ucm, sw.get());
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
                       G_CALLBACK(+[](GtkWidget* widget, GdkEventFocus*, gpointer self) {
                         static_cast<Application*>(self)->hud_blurred_at_ = monotonic_ms();
                         gtk_widget_hide(widget);
                         return FALSE;
                       }),
                       this);
      // Before the page sees it: Escape puts the panel away, as a click elsewhere does.
      g_signal_connect(win, "key-press-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventKey* e, gpointer) -> gboolean {
                         if (e->keyval != GDK_KEY_Escape) return FALSE;
                         gtk_widget_hide(widget);
                         return TRUE;
                       }),
                       nullptr);
    }

    events_.add_view(cfg.label, sw->view);
    std::string page = std::string(kOrigin) + "/" + cfg.page;
    webkit_web_view_load_uri(sw->view, page.c_str());
    gtk_widget_show(view);
    if (cfg.visible) gtk_widget_show(win);
    else gtk_widget_realize(win);
    windows_.push_back(std::move(sw));
  }

  // A client-side frame whose only title-bar content is the window buttons,
  // floating transparently over the top corner of the page; the page's own
  // drag regions move the window.
  static void add_overlay_title_bar(GtkWindow* w, GtkWidget* view) {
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

  // Where the desktop puts window buttons: "close,minimize:menu" has them left.
  static bool buttons_on_left() {
    gchar* layout = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-decoration-layout", &layout, nullptr);
    std::string l = layout ? layout : "";
    g_free(layout);
    std::string left = l.substr(0, l.find(':'));
    for (const char* b : {"close", "minimize", "maximize"})
      if (left.find(b) != std::string::npos) return true;
    return false;
  }

  // Gives the page its window label and the font families this machine
  // lacks before any of its scripts run. The label is one of our own
  // constants, written as a JSON string literal.
  static void add_bootstrap_script(WebKitUserContentManager* ucm, const std::string& label,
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

  void connect_bridge(WebKitUserContentManager* ucm, ShellWindow* sw) {
    g_signal_connect(ucm, "script-message-with-reply-received::bc", G_CALLBACK(on_message), sw);
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "bc", nullptr);
  }

  // One call from a page. The window is the one whose content manager got
  // the message, never anything the message says.
  static gboolean on_message(WebKitUserContentManager*, JSCValue* msg,
                             WebKitScriptMessageReply* reply, gpointer data) {
    auto* sw = static_cast<ShellWindow*>(data);
    std::string text;
    if (jsc_value_is_string(msg)) {
      char* s = jsc_value_to_string(msg);
      text = s ? s : "";
      g_free(s);
    }
    const char* uri = webkit_web_view_get_uri(sw->view);
    JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(msg)));
    webkit_script_message_reply_ref(reply);
    auto answer = [js, reply, sw](std::string out) {
      // Too large for the reply: the page fetches it from the path named.
      if (out.size() >= LargeAnswers::kMinBytes)
        out = sw->app->large_answers_.keep(sw->label, std::move(out));
      // Made from the bytes and their length, an ASCII answer becomes a
      // one-byte string: a first load of thousands of entries is made,
      // sent and parsed several times faster than as a two-byte one.
      auto* keep = new std::string(std::move(out));
      GBytes* bytes = g_bytes_new_with_free_func(
          keep->data(), keep->size(), +[](gpointer p) { delete static_cast<std::string*>(p); },
          keep);
      JSCValue* v = jsc_value_new_string_from_bytes(js, bytes);
      g_bytes_unref(bytes);
      webkit_script_message_reply_return_value(reply, v);
      g_object_unref(v);
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    };
    try {
      handle_message(text, sw->label, uri ? uri : "", sw->app->app_, sw->app->commands(),
                     sw->app->services_, answer);
    } catch (const std::exception& e) {
      answer(reply_text({false, e.what()}));
    }
    return TRUE;
  }

  void sweep_answers_after(int64_t delay_ms) {
    g_timeout_add(static_cast<guint>(delay_ms), +[](gpointer self) -> gboolean {
      static_cast<Application*>(self)->large_answers_.sweep();
      return G_SOURCE_REMOVE;
    }, this);
  }

  // Pages stay on the application's origin. A link the user follows to an
  // address of the opener's scope opens in the system's browser instead.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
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

  AppContext context_;
  RunOptions options_;
  SystemClock clock_;
  RandomIds ids_;
  ShellEvents events_;
  Notifier notifier_;
  ProcessControl process_;
  GtkServices services_;
  platform::HeadlessServices platform_;
  platform::InstanceLock instance_lock_;
  AppState app_;
  GtkApplication* gtk_ = nullptr;
  WebKitWebContext* web_ = nullptr;
  LargeAnswers large_answers_;
  std::vector<std::unique_ptr<ShellWindow>> windows_;
  std::future<std::string> fonts_;
  std::optional<int64_t> hud_blurred_at_;
};

}  // namespace

void run(const RunOptions& options) {
  // Positioning, the key grab, idle time and the active window need an X11
  // connection, also under a Wayland session (through XWayland).
  gdk_set_allowed_backends("x11");
  // Inherited by the web processes; left out of programs opened for the user.
  tune_engine_env();
  g_set_prgname(kPackageName);
  g_set_application_name(kProductName);
  gdk_set_program_class(kProductName);

  // The services (opener, dialogs, notifications, process control) are parts
  // of the Application below and come up with it.
  AppContext context;
  std::string err;
  bool thread_failed = false;
  if (!build_context_on_thread(embedded_assets(), context, err, thread_failed)) {
    if (thread_failed) fatal("unable to create thread with 8MiB stack: " + err);
    fatal("the generated application context failed during creation: " + err);
  }

  auto* app = new Application(std::move(context), options);  // lives until _exit
  int status = app->run();
  std::fflush(stdout);
  std::fflush(stderr);
  // Background threads are never joined; skip static destructors under them.
  _exit(status);
}

}  // namespace bc::shell
