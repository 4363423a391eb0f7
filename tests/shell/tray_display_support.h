// Helpers of the tray, shortcut and sampler display tests: GTK on the test's
// X display, helper programs (trayer, openbox, xdotool) as children, a main
// loop pumped until a condition holds, and a ShellHost over a TestApp.
#pragma once
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/command_table.h"
#include "shell/notifier.h"
#include "shell/shell_host.h"
#include "support/recording_events.h"
#include "support/test_app.h"

// Xlib's macros (None, Bool, ...) must come after every C++ header.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace bc::test {

// Initialises GTK on X11 once; false without a display.
inline bool gtk_ready() {
  static const bool ok = [] {
    if (!getenv("DISPLAY")) return false;
    gdk_set_allowed_backends("x11");
    return gtk_init_check(nullptr, nullptr) != 0;
  }();
  return ok;
}

// Runs the main loop until cond() holds or ms pass; returns cond().
inline bool pump_until(const std::function<bool()>& cond, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return cond();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

inline void pump_for(int ms) {
  pump_until([] { return false; }, ms);
}

// Runs a program to its end while the main loop keeps serving our windows.
inline int run_program(const std::vector<std::string>& argv) {
  std::vector<char*> a;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  GPid pid = 0;
  if (!g_spawn_async(nullptr, a.data(), nullptr,
                     GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                 G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, &pid, nullptr))
    return -1;
  struct Exit {
    int status = -1;
    bool done = false;
    bool abandoned = false;  // the caller gave up: the watch frees it
  };
  auto* exit = new Exit;
  g_child_watch_add(pid, +[](GPid p, gint st, gpointer d) {
    auto* e = static_cast<Exit*>(d);
    g_spawn_close_pid(p);
    if (e->abandoned) {
      delete e;
      return;
    }
    e->status = st;
    e->done = true;
  }, exit);
  if (!pump_until([&] { return exit->done; }, 20000)) {
    exit->abandoned = true;
    kill(pid, SIGKILL);
    return -1;
  }
  int status = exit->status;
  delete exit;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return run_program(args);
}

// A helper program running for the test's duration.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    g_spawn_async(nullptr, a.data(), nullptr,
                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                              G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                  nullptr, nullptr, &pid_, nullptr);
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
  }
  bool started() const { return pid_ > 0; }

 private:
  GPid pid_ = 0;
};

// The application as the tray and the shortcut see it: a TestApp's state and
// a plain hud window (no page).
class FakeHost final : public shell::ShellHost {
 public:
  FakeHost() {
    t.app.events = &sent_events;
    hud = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_decorated(hud, FALSE);
    gtk_window_set_resizable(hud, FALSE);
    gtk_widget_set_size_request(GTK_WIDGET(hud), 340, 424);
    gtk_widget_realize(GTK_WIDGET(hud));
  }
  ~FakeHost() override { gtk_widget_destroy(GTK_WIDGET(hud)); }

  AppState& app() override { return t.app; }
  const CommandTable& commands() override { return command_table(); }
  GtkWindow* window(std::string_view label) override { return label == "hud" ? hud : nullptr; }
  WebKitWebView* view(std::string_view) override { return nullptr; }
  void show_main() override { ++shown_main; }
  std::optional<int64_t> hud_blurred_at_ms() const override { return blurred_at; }
  EventSink& events() override { return sent_events; }
  shell::Notifier& notifier() override { return notes; }
  void quit() override { ++quits; }

  TestApp t;
  RecordingEvents sent_events;
  shell::Notifier notes;
  GtkWindow* hud;
  std::optional<int64_t> blurred_at;
  int shown_main = 0, quits = 0;
};

}  // namespace bc::test
