// shell_probe SCENARIO [APP_BINARY]: the real application with a test hook
// that waits for both pages, drives them (scripts run in the pages through
// WebKit, window operations through GTK) and prints one "RESULT key value"
// line per observation, then quits. Only test builds contain this hook.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "shell/application.h"
#include "shell/shell_host.h"

namespace {

using bc::shell::ShellHost;
using Next = std::function<void()>;
using Step = std::function<void(Next)>;

void result(const std::string& key, const std::string& value) {
  std::cout << "RESULT " << key << " " << value << std::endl;
}

struct Probe {
  ShellHost* host = nullptr;
  std::string scenario;
  std::string app_binary;
  std::vector<Step> steps;
  size_t at = 0;
  int loaded = 0;
  GPid child = 0;  // a second launch in flight

  void next() {
    if (at == steps.size()) {
      result("done", "1");
      host->quit();
      return;
    }
    Step s = steps[at++];
    s([this] { next(); });
  }
};

Probe probe;

// Runs an async function body in the page; it must return a string.
void js(const char* label, const std::string& body, std::function<void(std::string)> done) {
  struct Job {
    std::function<void(std::string)> done;
  };
  webkit_web_view_call_async_javascript_function(
      probe.host->view(label), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* src, GAsyncResult* res, gpointer data) {
        std::unique_ptr<Job> job(static_cast<Job*>(data));
        GError* err = nullptr;
        JSCValue* v =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(src), res, &err);
        std::string out;
        if (!v) {
          out = std::string("JSERROR ") + (err ? err->message : "?");
          if (err) g_error_free(err);
        } else {
          char* s = jsc_value_to_string(v);
          out = s ? s : "";
          g_free(s);
          g_object_unref(v);
        }
        job->done(out);
      },
      new Job{std::move(done)});
}

// A page script whose JSON answer becomes RESULT lines, one per key.
Step page(const char* label, std::string body) {
  return [label, body](Next next) {
    js(label, body, [label, next](std::string out) {
      if (out.rfind("JSERROR", 0) == 0 || out.empty() || out[0] != '{') {
        result(std::string(label) + ".script_error", out);
      } else {
        result(std::string(label) + ".json", out);
      }
      next();
    });
  };
}

Step wait_ms(int ms) {
  return [ms](Next next) {
    auto* n = new Next(std::move(next));
    g_timeout_add(static_cast<guint>(ms), +[](gpointer d) {
      std::unique_ptr<Next> owned(static_cast<Next*>(d));
      (*owned)();
      return G_SOURCE_REMOVE;
    }, n);
  };
}

// Polls every 50 ms until pred holds or timeout_ms passed, then goes on
// either way (the check that follows reports the state).
Step wait_until(std::function<bool()> pred, int timeout_ms = 5000) {
  return [pred, timeout_ms](Next next) {
    struct Poll {
      std::function<bool()> pred;
      Next next;
      int left;
    };
    g_timeout_add(50, +[](gpointer d) -> gboolean {
      auto* p = static_cast<Poll*>(d);
      p->left -= 50;
      if (!p->pred() && p->left > 0) return G_SOURCE_CONTINUE;
      Next n = std::move(p->next);
      delete p;
      n();
      return G_SOURCE_REMOVE;
    }, new Poll{pred, std::move(next), timeout_ms});
  };
}

Step now(std::function<void()> f) {
  return [f](Next next) {
    f();
    next();
  };
}

bool visible(const char* label) { return gtk_widget_get_visible(GTK_WIDGET(probe.host->window(label))); }

// Shows hud and waits until it has the focus.
void show_hud_focused(std::vector<Step>& s) {
  s.push_back(now([] {
    GtkWindow* hud = probe.host->window("hud");
    gtk_widget_show(GTK_WIDGET(hud));
    gtk_window_present(hud);
  }));
  s.push_back(wait_until([] { return gtk_window_is_active(probe.host->window("hud")); }));
}

void report_window(const char* label) {
  GtkWindow* w = probe.host->window(label);
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
  std::string l = label;
  result(l + ".visible", visible(label) ? "1" : "0");
  result(l + ".realized", gw ? "1" : "0");
  result(l + ".resizable", gtk_window_get_resizable(w) ? "1" : "0");
  result(l + ".decorated", gtk_window_get_decorated(w) ? "1" : "0");
  GtkWidget* view = GTK_WIDGET(probe.host->view(label));
  result(l + ".inner", std::to_string(gtk_widget_get_allocated_width(view)) + "x" +
                           std::to_string(gtk_widget_get_allocated_height(view)));
  result(l + ".skip_taskbar", gtk_window_get_skip_taskbar_hint(w) ? "1" : "0");
  if (gw) {
    int x = 0, y = 0;
    gdk_window_get_origin(gw, &x, &y);
    result(l + ".frame", std::to_string(gdk_window_get_width(gw)) + "x" +
                            std::to_string(gdk_window_get_height(gw)));
    result(l + ".origin", std::to_string(x) + "," + std::to_string(y));
  }
}

void count_visible_toplevels() {
  int n = 0;
  GList* all = gtk_window_list_toplevels();
  for (GList* i = all; i; i = i->next)
    // The tray icon's embedded plug is a toplevel too, but no window to the user.
    if (gtk_widget_get_visible(GTK_WIDGET(i->data)) && !G_TYPE_CHECK_INSTANCE_TYPE(i->data, g_type_from_name("GtkPlug")) &&
        gtk_window_get_window_type(GTK_WINDOW(i->data)) == GTK_WINDOW_TOPLEVEL)
      ++n;
  g_list_free(all);
  result("visible_toplevels", std::to_string(n));
}

// Collects events delivered to the page. The interface's own bridge sets its
// delivery function whenever it starts listening; it is kept and still called.
const char* kCollect =
    "window.__got = []; let inner = window.__bcDeliver;"
    "Object.defineProperty(window, '__bcDeliver', {configurable: true,"
    "  get() { return (n, p) => { window.__got.push([n, JSON.parse(p)]); if (inner) inner(n, p); }; },"
    "  set(f) { inner = f; }});"
    "return '{}';";

// awaitEvents(n): waits (up to 5 s) until n events arrived.
const char* kAwaitEvents =
    "const awaitEvents = async (n) => { for (let i = 0; i < 100 && window.__got.length < n; "
    "i++) await new Promise(r => setTimeout(r, 50)); };";

const char* kCallHelpers =
    "const call = async (msg) => { try { return {ok: JSON.parse(await "
    "window.webkit.messageHandlers.bc.postMessage(JSON.stringify(msg)))}; } catch (e) { return "
    "{thrown: String(e)}; } };"
    "const cmd = (name, args) => call({k: 'cmd', name, args: args || {}});"
    "const svc = (op, args) => call({k: 'svc', op, args: args || {}});";

void startup_scenario() {
  auto& s = probe.steps;
  s.push_back(now([] {
    GdkRectangle geo;
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &geo);
    result("screen", std::to_string(geo.width) + "x" + std::to_string(geo.height));
    count_visible_toplevels();
    report_window("main");
    report_window("hud");
  }));
  s.push_back(page("main", std::string(kCollect)));
  s.push_back(page("hud", std::string(kCollect)));
  s.push_back(page("main", std::string(kCallHelpers) + R"JS(
    const r = {};
    r.label = window.__BC_LABEL__;
    r.root = document.getElementById('root') !== null;
    // The interface's module script ran: React has taken the root element.
    r.module_ran = Object.keys(document.getElementById('root') || {}).some(
        k => k.startsWith('__reactContainer'));
    r.origin = location.origin;
    const f = await fetch('/index.html');
    r.index_status = f.status;
    r.csp = f.headers.get('content-security-policy');
    r.csp_report_only = f.headers.get('content-security-policy-report-only');
    const missing = await fetch('/no/such/file.js');
    r.missing_status = missing.status;
    r.version = await svc('app.version');
    r.projects = await cmd('list_projects', {includeArchived: false});
    r.bad_stop = await cmd('stop_timer', {id: '00000000-0000-4000-8000-000000000000'});
    r.unknown = await cmd('no_such_command', {});
    return JSON.stringify(r);
  )JS"));
  s.push_back(page("hud", std::string(kCallHelpers) + R"JS(
    const r = {};
    r.label = window.__BC_LABEL__;
    r.started = await cmd('start_timer', {description: 'from hud'});
    r.dialog = await svc('dialog.open', {directory: true});
    r.notify = await svc('notification.notify', {title: 't', body: 'b'});
    r.exit = await svc('process.exit', {code: 7});
    r.hide = await svc('window.hide', {});
    r.emit = await svc('event.emit', {event: 'timer-changed', payload: {from: 'hud', text: 'a "q"\n</script>'}});
    return JSON.stringify(r);
  )JS"));
  // Background threads send events too; they reach the pages as data.
  s.push_back(now([] {
    std::thread([] {
      bc::EventSink& ev = probe.host->events();
      ev.emit_all("synced", bc::Json(2));
      ev.emit_all("sync-error", bc::Json("can't read \"x\"\n`${1}`"));
      ev.emit_to("hud", "hud-shown", bc::Json());
    }).join();
  }));
  s.push_back(wait_ms(400));
  s.push_back(now(count_visible_toplevels));
  s.push_back(page("main", std::string(kCallHelpers) + kAwaitEvents + R"JS(
    await awaitEvents(3);
    return JSON.stringify({got: window.__got, running: await cmd('get_running_entry')});
  )JS"));
  s.push_back(page("hud", std::string(kAwaitEvents) +
                              "await awaitEvents(4); return JSON.stringify({got: window.__got});"));
  // Navigation away from the application's origin is refused, however asked.
  s.push_back(page("main", R"JS(
    location.href = 'http://127.0.0.1:9/outside';
    return JSON.stringify({asked: true});
  )JS"));
  s.push_back(wait_ms(800));
  s.push_back(page("main", R"JS(
    return JSON.stringify({after_nav: location.href, label_still: window.__BC_LABEL__});
  )JS"));
  s.push_back(now([] {
    result("main.view_uri", webkit_web_view_get_uri(probe.host->view("main")));
    gtk_window_resize(probe.host->window("main"), 500, 400);
  }));
  s.push_back(wait_ms(300));
  s.push_back(wait_until([] {
    return gtk_widget_get_allocated_width(GTK_WIDGET(probe.host->view("main"))) < 1120;
  }, 3000));
  s.push_back(now([] {
    GtkWidget* view = GTK_WIDGET(probe.host->view("main"));
    result("main.inner_after_shrink", std::to_string(gtk_widget_get_allocated_width(view)) + "x" +
                                          std::to_string(gtk_widget_get_allocated_height(view)));
  }));
}

void lifecycle_scenario() {
  auto& s = probe.steps;
  s.push_back(now([] { gtk_window_close(probe.host->window("main")); }));
  s.push_back(wait_until([] { return !visible("main"); }));
  s.push_back(wait_ms(300));  // and it stays hidden; the process goes on
  s.push_back(now([] { result("main.visible_after_close", visible("main") ? "1" : "0"); }));
  // The page of the hidden hud asks for main through its command.
  s.push_back(page("hud", std::string(kCallHelpers) +
                              "return JSON.stringify({shown: await cmd('show_main_window')});"));
  s.push_back(wait_until([] { return visible("main"); }));
  s.push_back(now([] { result("main.visible_after_command", visible("main") ? "1" : "0"); }));

  show_hud_focused(s);
  s.push_back(now([] {
    result("hud.visible_when_shown", visible("hud") ? "1" : "0");
    gtk_window_close(probe.host->window("hud"));
  }));
  s.push_back(wait_until([] { return !visible("hud"); }));
  s.push_back(now([] { result("hud.visible_after_close", visible("hud") ? "1" : "0"); }));

  // The global shortcut's key grab takes the keyboard for a moment; that is
  // no loss of focus, so hud stays.
  show_hud_focused(s);
  s.push_back(now([] {
    char* argv[] = {const_cast<char*>("xdotool"), const_cast<char*>("key"),
                    const_cast<char*>("super+alt+t"), nullptr};
    int status = -1;
    bool ran = g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                            nullptr, &status, nullptr);
    result("shortcut.sent", ran && status == 0 ? "1" : "0");
  }));
  s.push_back(wait_ms(500));
  s.push_back(now([] {
    result("hud.visible_after_shortcut", visible("hud") ? "1" : "0");
    gtk_widget_hide(GTK_WIDGET(probe.host->window("hud")));
  }));
  s.push_back(wait_ms(200));

  // hud hides itself when it loses the focus, and records when.
  show_hud_focused(s);
  s.push_back(now([] {
    result("hud.visible_before_blur", visible("hud") ? "1" : "0");
    auto before = probe.host->hud_blurred_at_ms();
    result("hud.blurred_before", before ? std::to_string(*before) : "none");
    probe.host->show_main();
  }));
  s.push_back(wait_until([] { return !visible("hud"); }));
  s.push_back(now([] {
    result("hud.visible_after_blur", visible("hud") ? "1" : "0");
    auto after = probe.host->hud_blurred_at_ms();
    result("hud.blurred_after", after ? std::to_string(*after) : "none");
    result("hud.blurred_age_ms",
           after ? std::to_string(bc::shell::monotonic_ms() - *after) : "none");
    result("main.visible_after_blur", visible("main") ? "1" : "0");
  }));

  // A second launch of the executable hands over to this one and ends.
  s.push_back(now([] { gtk_widget_hide(GTK_WIDGET(probe.host->window("main"))); }));
  s.push_back(wait_ms(200));
  s.push_back(now([] { result("main.visible_before_second", visible("main") ? "1" : "0"); }));
  s.push_back([](Next next) {
    char* argv[] = {probe.app_binary.data(), nullptr};
    GPid pid = 0;
    GError* err = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                       &err)) {
      result("second.spawn_error", err ? err->message : "?");
      if (err) g_error_free(err);
      next();
      return;
    }
    probe.child = pid;
    auto* n = new Next(std::move(next));
    g_child_watch_add(pid, +[](GPid p, gint status, gpointer d) {
      std::unique_ptr<Next> owned(static_cast<Next*>(d));
      probe.child = 0;
      g_spawn_close_pid(p);
      result("second.exit", std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
      (*owned)();
    }, n);
  });
  s.push_back(wait_until([] { return visible("main"); }));
  s.push_back(now([] { result("main.visible_after_second", visible("main") ? "1" : "0"); }));
}

GtkFileChooser* open_file_chooser() {
  GtkFileChooser* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* i = all; i; i = i->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(i->data) && gtk_widget_get_visible(GTK_WIDGET(i->data)))
      found = GTK_FILE_CHOOSER(i->data);
  g_list_free(all);
  return found;
}

void report_chooser(const std::string& prefix) {
  GtkFileChooser* c = open_file_chooser();
  result(prefix + ".open", c ? "1" : "0");
  if (!c) return;
  GtkFileFilter* f = gtk_file_chooser_get_filter(c);
  result(prefix + ".filter", f && gtk_file_filter_get_name(f) ? gtk_file_filter_get_name(f) : "-");
  result(prefix + ".action", std::to_string(gtk_file_chooser_get_action(c)));
  if (gtk_file_chooser_get_action(c) == GTK_FILE_CHOOSER_ACTION_SAVE) {
    char* name = gtk_file_chooser_get_current_name(c);
    result(prefix + ".name", name ? name : "-");
    g_free(name);
  }
}

// The file dialogs answer the page later, with the chosen path or null.
void dialogs_scenario() {
  auto& s = probe.steps;
  s.push_back(page("main", std::string(kCallHelpers) + R"JS(
    window.__save = svc('dialog.save', {defaultPath: 'brindlecove-week.csv',
                                        filters: [{name: 'CSV', extensions: ['csv']}]});
    return '{}';
  )JS"));
  s.push_back(wait_until([] { return open_file_chooser() != nullptr; }));
  s.push_back(now([] {
    report_chooser("save");
    GtkFileChooser* c = open_file_chooser();
    if (!c) return;
    std::string dir = probe.host->app().paths.cache_dir.string();
    gtk_file_chooser_set_current_folder(c, dir.c_str());
    gtk_file_chooser_set_current_name(c, "chosen.csv");
    result("save.expected", dir + "/chosen.csv");
    gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_ACCEPT);
  }));
  s.push_back(page("main", "return JSON.stringify({saved: await window.__save});"));
  s.push_back(page("main", std::string(kCallHelpers) + R"JS(
    window.__open = svc('dialog.open', {filters: [{name: 'Team timesheet', extensions: ['bcteam']}]});
    return '{}';
  )JS"));
  s.push_back(wait_until([] { return open_file_chooser() != nullptr; }));
  s.push_back(now([] {
    report_chooser("open");
    if (GtkFileChooser* c = open_file_chooser()) gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_CANCEL);
  }));
  s.push_back(page("main", "return JSON.stringify({opened: await window.__open});"));
}

// For a person to look at: the screen after start-up, as PNG.
void screenshot_scenario(std::string path) {
  probe.steps.push_back(wait_ms(700));
  probe.steps.push_back(now([path] {
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* pb = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                               gdk_window_get_height(root));
    if (pb) {
      gdk_pixbuf_save(pb, path.c_str(), "png", nullptr, nullptr);
      g_object_unref(pb);
    }
    result("screenshot", pb ? path : "failed");
  }));
}

// The interface's preferences in local storage outlive the process.
void storage_write_scenario() {
  probe.steps.push_back(page("main", R"JS(
    localStorage.setItem('brindlecove.settings', JSON.stringify({weeklyGoalHours: 12}));
    return JSON.stringify({written: localStorage.getItem('brindlecove.settings')});
  )JS"));
}

void storage_read_scenario() {
  probe.steps.push_back(page("main", R"JS(
    return JSON.stringify({read: localStorage.getItem('brindlecove.settings')});
  )JS"));
  probe.steps.push_back(page("hud", R"JS(
    return JSON.stringify({read: localStorage.getItem('brindlecove.settings')});
  )JS"));
}

// An answer of some hundred kilobytes comes whole in the message reply.
void large_answer_scenario() {
  probe.steps.push_back(page("main", std::string(kCallHelpers) + R"JS(
    const r = {};
    // Every other description is not ASCII: the answer must come back
    // whole either way.
    const texts = ['x'.repeat(290), 'Café — 東京 🚀 '.repeat(23)];
    const entries = [];
    for (let i = 0; i < 400; i++) {
      const s = new Date(Date.UTC(2024, 4, 1, 0, i)).toISOString();
      const e = new Date(Date.UTC(2024, 4, 1, 0, i, 30)).toISOString();
      entries.push({project_id: null, description: texts[i % 2] + String(i).padStart(3, '0'), start: s, end: e});
    }
    r.created = await cmd('create_entries', {entries});
    r.small = await cmd('list_projects', {includeArchived: false});
    const raw = await window.webkit.messageHandlers.bc.postMessage(JSON.stringify(
        {k: 'cmd', name: 'list_entries', args: {from: '2024-05-01T00:00:00.000Z', to: '2024-05-02T00:00:00.000Z'}}));
    r.reply_length = raw.length;
    const list = JSON.parse(raw).ok;
    r.count = list.length;
    const want = new Set(entries.map(e => e.description));
    r.all_intact = list.every(e => want.delete(e.description)) && want.size === 0;
    return JSON.stringify(r);
  )JS"));
}

// Open descriptors, and child processes by state ('Z' for zombies) and name.
int open_descriptors() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)e;
    ++n;
  }
  return n - 1;  // the iterator's own
}

struct Child {
  char state;
  std::string name;
};

std::vector<Child> children() {
  std::vector<Child> out;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream list(task.path() / "children");
    int pid;
    while (list >> pid) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      size_t open = line.find('('), close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size()) continue;
      out.push_back({line[close + 2], line.substr(open + 1, close - open - 1)});
    }
  }
  return out;
}

// A restart from the page, as an update's "Restart" asks for it. The first
// image notes its descriptors and asks; the new image (the same executable,
// told by the environment) reports what the old one left behind.
void restart_scenario() {
  probe.steps.push_back(now([] {
    std::string fds = std::to_string(open_descriptors());
    setenv("BC_PROBE_RESTARTED_FROM_FDS", fds.c_str(), 1);
    result("fds_before", fds);
  }));
  probe.steps.push_back(page("main", R"JS(
    window.webkit.messageHandlers.bc.postMessage(
        JSON.stringify({k: "svc", op: "process.restart", args: {}}));
    return JSON.stringify({asked: true});
  )JS"));
  // The exec ends this image; a restart that never comes times out.
  probe.steps.push_back(wait_ms(30000));
  probe.steps.push_back(now([] { result("restarted", "0"); }));
}

void after_restart_scenario() {
  // Both pages are up again; the old web processes had a moment to go.
  probe.steps.push_back(wait_ms(1000));
  probe.steps.push_back(now([] {
    result("restarted", "1");
    result("fds_after", std::to_string(open_descriptors()));
    int zombies = 0, web = 0;
    for (const Child& c : children()) {
      if (c.state == 'Z') ++zombies;
      else if (c.name.rfind("WebKitWebProces", 0) == 0) ++web;
    }
    result("zombies", std::to_string(zombies));
    result("web_processes", std::to_string(web));
  }));
}

void on_load(WebKitWebView*, WebKitLoadEvent ev, gpointer) {
  if (ev != WEBKIT_LOAD_FINISHED) return;
  if (++probe.loaded == 2) probe.next();
}

}  // namespace

int main(int argc, char** argv) {
  // A restart runs the executable again without arguments.
  if (argc < 2 && std::getenv("BC_PROBE_RESTARTED_FROM_FDS")) {
    probe.scenario = "after_restart";
    after_restart_scenario();
  } else if (argc < 2) {
    std::cerr << "usage: shell_probe startup|lifecycle|dialogs|storage_write|storage_read|restart|large_answer [APP_BINARY]\n";
    return 2;
  } else {
    probe.scenario = argv[1];
    if (argc > 2) probe.app_binary = argv[2];
    if (probe.scenario == "startup") startup_scenario();
    else if (probe.scenario == "lifecycle") lifecycle_scenario();
    else if (probe.scenario == "dialogs") dialogs_scenario();
    else if (probe.scenario == "screenshot" && argc > 3) screenshot_scenario(argv[3]);
    else if (probe.scenario == "storage_write") storage_write_scenario();
    else if (probe.scenario == "storage_read") storage_read_scenario();
    else if (probe.scenario == "restart") restart_scenario();
    else if (probe.scenario == "large_answer") large_answer_scenario();
    else return 2;
  }

  bc::shell::RunOptions opts;
  opts.on_started = [](ShellHost& host) {
    probe.host = &host;
    g_signal_connect(host.view("main"), "load-changed", G_CALLBACK(on_load), nullptr);
    g_signal_connect(host.view("hud"), "load-changed", G_CALLBACK(on_load), nullptr);
    g_timeout_add_seconds(45, +[](gpointer) -> gboolean {
      result("timeout", "1");
      std::fflush(stdout);
      if (probe.child > 0) kill(probe.child, SIGKILL);  // never leave a second instance behind
      _exit(3);
    }, nullptr);
  };
  bc::shell::run(opts);
}
