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
#include "shell/engine_env.h"
#include "shell/font_families.h"
#include "shell/large_answers.h"
#include "shell/notifier.h"
#include "shell/page_bridge.h"
#include "shell/setup_hook.h"
#include "shell/setup_steps.h"
#include "shell/shell_events.h"
#include "shell/shell_services.h"
#include "shell/shell_window.h"
#include "shell/web_context.h"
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

class Application final : public ShellHost, public Shell {
 public:
  Application(AppContext context, const RunOptions& options)
      : context_(std::move(context)),
        options_(options),
        services_(*this, process_, options.service_override),
        large_answers_(monotonic_ms, [this](int64_t delay_ms) { sweep_answers_after(delay_ms); }),
        web_(context_, large_answers_, *this,
             [this](WebKitWebView* view) -> const std::string* {
               ShellWindow* w = owner(view);
               return w ? &w->label : nullptr;
             }),
        bridge_(*this, services_, large_answers_),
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
    web_.create(app_.paths, options_.automation);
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

  void create_window(const WindowConfig& cfg, const std::string& fonts) {
    WindowParts parts;
    parts.gtk = gtk_;
    parts.web = web_.get();
    parts.related = windows_.empty() ? nullptr : windows_.front()->view;
    parts.automation = options_.automation;
    parts.bridge = &bridge_;
    parts.events = &events_;
    parts.hud_blurred_at = &hud_blurred_at_;
    windows_.push_back(build_window(cfg, fonts, parts));
  }

  void sweep_answers_after(int64_t delay_ms) {
    g_timeout_add(static_cast<guint>(delay_ms), +[](gpointer self) -> gboolean {
      static_cast<Application*>(self)->large_answers_.sweep();
      return G_SOURCE_REMOVE;
    }, this);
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
  LargeAnswers large_answers_;
  WebContext web_;
  PageBridge bridge_;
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