#include "shell/shell_services.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/own_children.h"
#include "shell/app_config.h"
#include "shell/engine_env.h"
#include "shell/notifier.h"
#include "shell/opener_scope.h"
#include "util/error.h"

namespace bc::shell {

namespace {

Answer ok(const Json& v) { return {true, dump_compact(v)}; }

const std::string& text_arg(const JsonArgs& args, const char* key) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || !it->is_string())
    throw Error(std::string("missing text argument `") + key + "`");
  return it->get_ref<const std::string&>();
}

std::optional<std::string> opt_text_arg(const JsonArgs& args, const char* key) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw Error(std::string("argument `") + key + "` must be text");
  return it->get<std::string>();
}

bool bool_arg(const JsonArgs& args, const char* key) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw Error(std::string("argument `") + key + "` must be true or false");
  return it->get<bool>();
}

Json payload_arg(const JsonArgs& args) {
  auto it = args.is_object() ? args.find("payload") : args.end();
  if (it == args.end()) return Json();
  return Json::parse(it->dump());
}

// GTK3 matches file patterns case-sensitively: "csv" becomes "*.[cC][sS][vV]".
std::string extension_pattern(const std::string& ext) {
  std::string p = "*.";
  for (char c : ext) {
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (alpha) {
      char lo = static_cast<char>(c | 0x20), up = static_cast<char>(c & ~0x20);
      p += '[';
      p += lo;
      p += up;
      p += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      p += '[';
      p += c;
      p += ']';
    } else {
      p += c;
    }
  }
  return p;
}

void add_filters(GtkFileChooser* chooser, const JsonArgs& args) {
  auto it = args.is_object() ? args.find("filters") : args.end();
  if (it == args.end() || it->is_null()) return;
  if (!it->is_array()) throw Error("argument `filters` must be a list");
  for (const auto& f : *it) {
    if (!f.is_object() || !f.contains("name") || !f["name"].is_string() ||
        !f.contains("extensions") || !f["extensions"].is_array())
      throw Error("each filter needs a name and a list of extensions");
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f["name"].get_ref<const std::string&>().c_str());
    for (const auto& e : f["extensions"]) {
      if (!e.is_string()) {
        g_object_unref(g_object_ref_sink(filter));
        throw Error("filter extensions must be text");
      }
      gtk_file_filter_add_pattern(filter, extension_pattern(e.get<std::string>()).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

struct DialogJob {
  ServiceBackend::Reply reply;
};

void on_file_response(GtkNativeDialog* dialog, int response, gpointer data) {
  std::unique_ptr<DialogJob> job(static_cast<DialogJob*>(data));
  Json result;  // null: cancelled
  if (response == GTK_RESPONSE_ACCEPT) {
    char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (name) {
      result = std::string(name);
      g_free(name);
    }
  }
  g_object_unref(dialog);
  job->reply(ok(result));
}

void file_dialog(GtkWindow* parent, const JsonArgs& args, bool save, ServiceBackend::Reply reply) {
  bool folder = !save && bool_arg(args, "directory");
  GtkFileChooserAction action = save     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                         : GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title = opt_text_arg(args, "title").value_or(save ? "Save" : "Open");
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      title.c_str(), parent, action, save ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  try {
    add_filters(chooser, args);
    if (auto def = opt_text_arg(args, "defaultPath")) {
      if (save) {
        std::string::size_type slash = def->rfind('/');
        if (slash != std::string::npos) {
          gtk_file_chooser_set_current_folder(chooser, def->substr(0, slash + 1).c_str());
          gtk_file_chooser_set_current_name(chooser, def->substr(slash + 1).c_str());
        } else {
          gtk_file_chooser_set_current_name(chooser, def->c_str());
        }
      } else {
        gtk_file_chooser_set_filename(chooser, def->c_str());
      }
    }
  } catch (...) {
    g_object_unref(native);
    throw;
  }
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  g_signal_connect(native, "response", G_CALLBACK(on_file_response), new DialogJob{reply});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

void on_message_response(GtkDialog* dialog, int response, gpointer data) {
  std::unique_ptr<DialogJob> job(static_cast<DialogJob*>(data));
  gtk_widget_destroy(GTK_WIDGET(dialog));
  job->reply(ok(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES));
}

// A message box; with buttons "okcancel" or "yesno" it asks, and answers
// true for OK or Yes.
void message_dialog(GtkWindow* parent, const JsonArgs& args, ServiceBackend::Reply reply) {
  std::string message = text_arg(args, "message");
  std::string kind = opt_text_arg(args, "kind").value_or("info");
  std::string buttons = opt_text_arg(args, "buttons").value_or("ok");
  GtkMessageType type = kind == "warning" ? GTK_MESSAGE_WARNING
                        : kind == "error" ? GTK_MESSAGE_ERROR
                                          : GTK_MESSAGE_INFO;
  GtkButtonsType b = buttons == "okcancel" ? GTK_BUTTONS_OK_CANCEL
                     : buttons == "yesno"  ? GTK_BUTTONS_YES_NO
                                           : GTK_BUTTONS_OK;
  GtkWidget* d = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, b, "%s", message.c_str());
  if (auto title = opt_text_arg(args, "title")) gtk_window_set_title(GTK_WINDOW(d), title->c_str());
  g_signal_connect(d, "response", G_CALLBACK(on_message_response), new DialogJob{reply});
  gtk_widget_show(d);
}

void launch_uri(const std::string& uri) {
  GError* err = nullptr;
  GAppLaunchContext* ctx = g_app_launch_context_new();
  for (const std::string& name : engine_env_set_here()) g_app_launch_context_unsetenv(ctx, name.c_str());
  gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), ctx, &err);
  g_object_unref(ctx);
  if (!launched) {
    std::string text = err ? err->message : "could not open " + uri;
    if (err) g_error_free(err);
    throw Error(text);
  }
}

void start_drag(GtkWindow* win) {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(win));
  if (!gw) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gw));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(win, 1, x, y, GDK_CURRENT_TIME);
}

}  // namespace

void GtkServices::open_address(const std::string& url) {
  if (!address_in_scope(url)) throw Error("the opener may not open " + url);
  launch_uri(url);
}

void GtkServices::call(std::string_view label, std::string_view op, const JsonArgs& args,
                       Reply reply) {
  if (override_ && override_->call(host_, label, op, args, reply)) return;
  GtkWindow* win = host_.window(label);
  if (op == "app.version") return reply(ok(kAppVersion));
  if (op == "app.name") return reply(ok(kProductName));
  if (op == "app.identifier") return reply(ok(kAppId));
  if (op == "window.label") return reply(ok(std::string(label)));
  if (op == "event.listen" || op == "event.unlisten") return reply(ok(nullptr));
  if (op == "event.emit") {
    host_.events().emit_all(text_arg(args, "event"), payload_arg(args));
    return reply(ok(nullptr));
  }
  if (op == "event.emit_to") {
    host_.events().emit_to(text_arg(args, "target"), text_arg(args, "event"), payload_arg(args));
    return reply(ok(nullptr));
  }
  if (op == "window.start_dragging") {
    if (win) start_drag(win);
    return reply(ok(nullptr));
  }
  if (op == "dialog.open") return file_dialog(win, args, false, reply);
  if (op == "dialog.save") return file_dialog(win, args, true, reply);
  if (op == "dialog.message") return message_dialog(win, args, reply);
  if (op == "notification.is_permission_granted") return reply(ok(host_.notifier().permitted()));
  if (op == "notification.request_permission")
    return reply(ok(host_.notifier().permitted() ? "granted" : "denied"));
  if (op == "notification.notify") {
    host_.notifier().notify(text_arg(args, "title"), opt_text_arg(args, "body").value_or(""));
    return reply(ok(nullptr));
  }
  if (op == "opener.open_url") {
    open_address(text_arg(args, "url"));
    return reply(ok(nullptr));
  }
  if (op == "opener.open_path") {
    const std::string& path = text_arg(args, "path");
    auto doc = printable_document(host_.app().paths.cache_dir, path);
    if (!doc) throw Error("the opener may not open " + path);
    char* uri = g_filename_to_uri(doc->c_str(), nullptr, nullptr);
    if (!uri) throw Error("the opener may not open " + path);
    std::string u = uri;
    g_free(uri);
    launch_uri(u);
    return reply(ok(nullptr));
  }
  if (op == "process.exit") {
    int code = 0;
    if (args.is_object() && args.contains("code") && args["code"].is_number_integer())
      code = args["code"].get<int>();
    reply(ok(nullptr));
    return process_.request_exit(host_, code);
  }
  if (op == "process.restart") {
    process_.check_restart();
    reply(ok(nullptr));
    return updater_.when_idle([this] { process_.request_restart(host_); });
  }
  if (op == "updater.check") return updater_.check(reply);
  if (op == "updater.download_and_install")
    return updater_.download_and_install(host_, std::string(label), args, reply);
  throw Error("the service operation " + std::string(op) + " is not available");
}

ProcessControl::ProcessControl() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) exe_.assign(buf, static_cast<size_t>(n));
}

void ProcessControl::request_exit(ShellHost& host, int code) {
  exit_code_ = code;
  host.quit();
}

void ProcessControl::check_restart() const {
  if (exe_.empty() || access(exe_.c_str(), X_OK) != 0)
    throw Error("Restart failed: the application's executable cannot be found");
}

void ProcessControl::request_restart(ShellHost& host) {
  restart_ = true;
  host.quit();
}

int ProcessControl::finish(int loop_status) {
  if (restart_) {
    // The bus name and the X connection close on exec, so the new image
    // registers as the only instance again. The web processes would outlive
    // the exec as zombies nobody reaps, so they end here first.
    platform::end_own_children(std::chrono::seconds(2));
    platform::close_descriptors_on_exec();
    char* argv[] = {exe_.data(), nullptr};
    execv(exe_.c_str(), argv);
    std::fprintf(stderr, "[process] restart failed: %s\n", std::strerror(errno));
    return 1;
  }
  return exit_code_ >= 0 ? exit_code_ : loop_status;
}

}  // namespace bc::shell
