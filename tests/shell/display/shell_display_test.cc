// The real application under a display: each scenario runs shell_probe (the
// application with its test hook) in a fresh data directory and checks what
// it observed. Needs an X display and a D-Bus session (scripts/with-session.sh).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <string>

#include "dispatch/command_table.h"
#include "support/test_app.h"
#include "util/json.h"

namespace {

namespace fs = std::filesystem;

struct ProbeRun {
  std::map<std::string, std::string> results;
  std::string output;
  int status = -1;

  bool has(const std::string& k) const { return results.count(k) > 0; }
  std::string at(const std::string& k) const {
    auto it = results.find(k);
    return it == results.end() ? "<missing " + k + ">" : it->second;
  }
  bc::JsonArgs json(const std::string& k) const {
    return bc::JsonArgs::parse(at(k), nullptr, false);
  }
};

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

ProbeRun run_probe(const std::string& scenario, const fs::path& home) {
  fs::create_directories(home / "data");
  fs::create_directories(home / "cache");
  std::string cmd = "XDG_DATA_HOME=" + quoted((home / "data").string()) +
                    " XDG_CACHE_HOME=" + quoted((home / "cache").string()) +
                    " timeout -s KILL 90 " + quoted(BC_SHELL_PROBE) + " " + scenario + " " +
                    quoted(BC_APP_BINARY) + " 2>" + quoted((home / "stderr.txt").string());
  ProbeRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[65536];
  while (fgets(buf, sizeof buf, p)) {
    std::string line = buf;
    r.output += line;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.rfind("RESULT ", 0) != 0) continue;
    size_t sp = line.find(' ', 7);
    if (sp == std::string::npos) continue;
    // Several results of one key (page answers) keep the last.
    r.results[line.substr(7, sp - 7)] = line.substr(sp + 1);
  }
  r.status = pclose(p);
  return r;
}

bool have_display() { return std::getenv("DISPLAY") != nullptr; }

class ShellDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no X display; run under scripts/with-session.sh";
  }
  // One start-up run serves the tests that only read what it observed.
  static const ProbeRun& startup() {
    static bc::test::TempDir dir;
    static ProbeRun run = run_probe("startup", dir.path());
    return run;
  }
  bc::test::TempDir tmp;
};

TEST_F(ShellDisplay, StartsWithMainOnlyAndAnswersItsPages) {
  const ProbeRun& r = startup();
  ASSERT_EQ(r.at("done"), "1") << r.output;
  EXPECT_EQ(r.status, 0);

  // Exactly one visible window, main, 1120 x 800 and centred.
  EXPECT_EQ(r.at("visible_toplevels"), "1");
  EXPECT_EQ(r.at("main.visible"), "1");
  EXPECT_EQ(r.at("main.inner"), "1120x800");
  // Centred: the frame (page plus the client-side border) sits in the middle.
  int sw = 0, sh = 0, fw = 0, fh = 0, x = 0, y = 0;
  ASSERT_EQ(std::sscanf(r.at("screen").c_str(), "%dx%d", &sw, &sh), 2) << r.at("screen");
  ASSERT_EQ(std::sscanf(r.at("main.frame").c_str(), "%dx%d", &fw, &fh), 2);
  ASSERT_EQ(std::sscanf(r.at("main.origin").c_str(), "%d,%d", &x, &y), 2);
  EXPECT_NEAR(x + fw / 2.0, sw / 2.0, 1.0);
  EXPECT_NEAR(y + fh / 2.0, sh / 2.0, 1.0);
  EXPECT_EQ(r.at("main.resizable"), "1");
  EXPECT_EQ(r.at("main.decorated"), "1");
  // hud exists (realised) but is hidden, fixed-size, frameless, off the taskbar.
  EXPECT_EQ(r.at("hud.visible"), "0");
  EXPECT_EQ(r.at("hud.realized"), "1");
  EXPECT_EQ(r.at("hud.inner"), "340x424");
  EXPECT_EQ(r.at("hud.frame"), "340x424");  // no frame of any kind
  EXPECT_EQ(r.at("hud.resizable"), "0");
  EXPECT_EQ(r.at("hud.decorated"), "0");
  EXPECT_EQ(r.at("hud.skip_taskbar"), "1");
  // main cannot be made smaller than 840 x 600.
  EXPECT_EQ(r.at("main.inner_after_shrink"), "840x600");
  EXPECT_FALSE(r.has("main.script_error")) << r.at("main.script_error");
  EXPECT_FALSE(r.has("hud.script_error")) << r.at("hud.script_error");
}

TEST_F(ShellDisplay, PagesCallCommandsAndServicesThroughTheBridge) {
  const ProbeRun& r = startup();
  ASSERT_EQ(r.at("done"), "1") << r.output;

  // The main page's first script (the first main.json line is overwritten by
  // later ones, so read the stored pages' answers from the full output).
  std::vector<bc::JsonArgs> main_pages, hud_pages;
  size_t pos = 0;
  while ((pos = r.output.find("RESULT ", pos)) != std::string::npos) {
    size_t eol = r.output.find('\n', pos);
    std::string line = r.output.substr(pos + 7, eol - pos - 7);
    pos = eol;
    for (auto [prefix, list] : {std::pair{"main.json ", &main_pages}, {"hud.json ", &hud_pages}})
      if (line.rfind(prefix, 0) == 0)
        list->push_back(bc::JsonArgs::parse(line.substr(std::string(prefix).size())));
  }
  ASSERT_EQ(main_pages.size(), 5u) << r.output;
  ASSERT_EQ(hud_pages.size(), 3u) << r.output;

  const bc::JsonArgs& m = main_pages[1];
  EXPECT_EQ(m["label"], "main");
  EXPECT_EQ(m["root"], true);
  EXPECT_EQ(m["module_ran"], true) << "the script is served with a script content type";
  EXPECT_EQ(m["origin"], "brindlecove://localhost");
  EXPECT_EQ(m["index_status"], 200);
  EXPECT_TRUE(m["csp"].is_null()) << "no content security policy header";
  EXPECT_TRUE(m["csp_report_only"].is_null());
  EXPECT_EQ(m["missing_status"], 404);
  EXPECT_EQ(m["version"]["ok"]["ok"], "0.26.1");
  // A command reaches the database: the seeded project comes back.
  ASSERT_TRUE(m["projects"]["ok"]["ok"].is_array()) << m.dump();
  EXPECT_EQ(m["projects"]["ok"]["ok"].size(), 1u);
  // Its rejection arrives as the handler's plain text, the same text the
  // dispatcher gives for the same call.
  bc::test::TestApp direct{{.seed = true}};
  bc::Answer expected = direct.call("stop_timer", R"({"id":"00000000-0000-4000-8000-000000000000"})");
  ASSERT_FALSE(expected.ok);
  EXPECT_EQ(m["bad_stop"]["ok"]["err"], expected.body) << m.dump();
  EXPECT_EQ(m["unknown"]["ok"]["err"], "Command no_such_command not found");

  // hud: commands work, services outside its set are refused and do not run.
  const bc::JsonArgs& h = hud_pages[1];
  EXPECT_EQ(h["label"], "hud");
  ASSERT_TRUE(h["started"]["ok"].contains("ok")) << h.dump();
  std::string started_id = h["started"]["ok"]["ok"]["id"];
  EXPECT_EQ(h["dialog"]["ok"]["err"], "operation dialog.open is not allowed for window hud");
  EXPECT_EQ(h["notify"]["ok"]["err"],
            "operation notification.notify is not allowed for window hud");
  EXPECT_EQ(h["exit"]["ok"]["err"], "operation process.exit is not allowed for window hud");
  EXPECT_EQ(h["hide"]["ok"]["err"], "operation window.hide is not allowed for window hud");
  EXPECT_TRUE(h["emit"]["ok"].contains("ok")) << h.dump();
  EXPECT_EQ(r.at("visible_toplevels"), "1") << "no dialog window opened";

  // The timer the hud started is the one main sees running.
  const bc::JsonArgs& m2 = main_pages[2];
  EXPECT_EQ(m2["running"]["ok"]["ok"]["id"], started_id);
  // The hud's event reached both pages once (the sender too), payload intact.
  bc::JsonArgs payload = {{"from", "hud"}, {"text", "a \"q\"\n</script>"}};
  // Then the events sent from another thread: to both, and hud-shown to hud only.
  auto event = [](const char* name, bc::JsonArgs p) { return bc::JsonArgs::array({name, p}); };
  bc::JsonArgs to_main = bc::JsonArgs::array({event("timer-changed", payload), event("synced", 2),
                                              event("sync-error", "can't read \"x\"\n`${1}`")});
  bc::JsonArgs to_hud = to_main;
  to_hud.push_back(event("hud-shown", nullptr));
  EXPECT_EQ(m2["got"], to_main);
  EXPECT_EQ(hud_pages[2]["got"], to_hud);

  // Navigation to an outside address is blocked; the page stays.
  EXPECT_EQ(main_pages[4]["after_nav"], "brindlecove://localhost/index.html");
  EXPECT_EQ(main_pages[4]["label_still"], "main");
  EXPECT_EQ(r.at("main.view_uri"), "brindlecove://localhost/index.html");
}

TEST_F(ShellDisplay, ClosingHidesAndASecondLaunchBringsMainForward) {
  ProbeRun r = run_probe("lifecycle", tmp.path());
  ASSERT_EQ(r.at("done"), "1") << r.output;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.at("main.visible_after_close"), "0");
  EXPECT_EQ(r.at("main.visible_after_command"), "1");
  EXPECT_EQ(r.at("hud.visible_when_shown"), "1");
  EXPECT_EQ(r.at("hud.visible_after_close"), "0");
  if (r.at("shortcut.sent") == "1") {
    EXPECT_EQ(r.at("hud.visible_after_shortcut"), "1") << "a key grab is no loss of focus";
  }
  EXPECT_EQ(r.at("hud.visible_before_blur"), "1");
  EXPECT_EQ(r.at("hud.visible_after_blur"), "0");
  EXPECT_EQ(r.at("main.visible_after_blur"), "1");
  ASSERT_NE(r.at("hud.blurred_after"), "none");
  if (r.at("hud.blurred_before") != "none") {
    EXPECT_GT(std::stoll(r.at("hud.blurred_after")), std::stoll(r.at("hud.blurred_before")));
  }
  EXPECT_LT(std::stoll(r.at("hud.blurred_age_ms")), 2000);
  EXPECT_EQ(r.at("main.visible_before_second"), "0");
  EXPECT_EQ(r.at("second.exit"), "0");
  EXPECT_EQ(r.at("main.visible_after_second"), "1");
}

TEST_F(ShellDisplay, FileDialogsAnswerWithThePathOrNothing) {
  ProbeRun r = run_probe("dialogs", tmp.path());
  ASSERT_EQ(r.at("done"), "1") << r.output;
  EXPECT_EQ(r.at("save.open"), "1");
  EXPECT_EQ(r.at("save.filter"), "CSV");
  EXPECT_EQ(r.at("save.name"), "brindlecove-week.csv");
  EXPECT_EQ(r.at("open.open"), "1");
  EXPECT_EQ(r.at("open.filter"), "Team timesheet");
  EXPECT_EQ(r.at("open.action"), std::to_string(0));  // GTK_FILE_CHOOSER_ACTION_OPEN
  // Page answers: the chosen path for the save dialog, null when cancelled.
  std::vector<bc::JsonArgs> answers;
  size_t pos = 0;
  while ((pos = r.output.find("RESULT main.json ", pos)) != std::string::npos) {
    size_t start = pos + 17, eol = r.output.find('\n', start);
    answers.push_back(bc::JsonArgs::parse(r.output.substr(start, eol - start)));
    pos = eol;
  }
  ASSERT_EQ(answers.size(), 4u) << r.output;
  EXPECT_EQ(answers[1]["saved"]["ok"]["ok"], r.at("save.expected")) << r.output;
  EXPECT_TRUE(answers[3]["opened"]["ok"].contains("ok")) << r.output;
  EXPECT_TRUE(answers[3]["opened"]["ok"]["ok"].is_null()) << r.output;
}

// Runs a shell command in the background and collects what it prints.
class Background {
 public:
  explicit Background(const std::string& cmd) {
    p_ = popen(cmd.c_str(), "r");
    if (p_) reader_ = std::thread([this] {
        char buf[4096];
        while (fgets(buf, sizeof buf, p_)) {
          std::lock_guard<std::mutex> g(m_);
          out_ += buf;
        }
      });
  }
  ~Background() { finish(); }
  bool started() const { return p_ != nullptr; }
  int finish() {
    if (!p_) return status_;
    reader_.join();
    status_ = pclose(p_);
    p_ = nullptr;
    return status_;
  }
  std::string output() {
    std::lock_guard<std::mutex> g(m_);
    return out_;
  }

 private:
  FILE* p_ = nullptr;
  std::thread reader_;
  std::mutex m_;
  std::string out_;
  int status_ = -1;
};

std::string shell_out(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

TEST_F(ShellDisplay, ADatabaseThatCannotBeCreatedStopsStartUpWithADialog) {
  // The data directory's place is taken by a file.
  fs::create_directories(tmp.path() / "data");
  { std::ofstream(tmp.path() / "data" / "com.brindlecove.app") << "not a directory"; }
  Background app("XDG_DATA_HOME=" + quoted((tmp.path() / "data").string()) +
                 " XDG_CACHE_HOME=" + quoted((tmp.path() / "cache").string()) +
                 " timeout -s KILL 60 " + quoted(BC_APP_BINARY) + " 2>&1");
  ASSERT_TRUE(app.started());
  // A person who started it from a launcher sees the text in a window.
  std::string id;
  for (int i = 0; i < 200 && id.empty(); ++i) {
    id = shell_out("xdotool search --onlyvisible --name '^Brindlecove$' 2>/dev/null | head -n1");
    if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(id.empty()) << app.output();
  EXPECT_NE(app.output().find("failed to open database"), std::string::npos)
      << "the text is on standard error before the dialog waits";
  // A key that comes before the dialog takes the focus is lost: again
  // until the dialog is gone. Every window of that name is tried, each time
  // found anew: the first one listed need not be the one that takes a focus.
  for (int i = 0; i < 50; ++i) {
    std::system("for w in $(xdotool search --onlyvisible --name '^Brindlecove$' 2>/dev/null); do "
                "xdotool mousemove --window \"$w\" 20 20 windowfocus \"$w\" key Escape 2>/dev/null; done");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (shell_out("xdotool search --onlyvisible --name '^Brindlecove$' 2>/dev/null | head -n1").empty()) break;
  }
  int status = app.finish();
  std::string out = app.output();
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 101) << out;
  // One line of its own, whatever else the toolkit printed, naming the file.
  std::string text = "\n" + out;
  std::string db = (tmp.path() / "data" / "com.brindlecove.app" / "brindlecove.db").string();
  EXPECT_NE(text.find("\nfailed to open database " + db + ": "), std::string::npos) << out;
}

TEST_F(ShellDisplay, WithoutASessionBusASecondLaunchLeavesTheFirstAlone) {
  // No bus: the desktop's handover cannot run, so only the data directory
  // lock keeps a second process away from the database.
  std::string env = "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus XDG_DATA_HOME=" +
                    quoted((tmp.path() / "data").string()) +
                    " XDG_CACHE_HOME=" + quoted((tmp.path() / "cache").string()) + " ";
  Background first(env + "timeout -s KILL 60 " + quoted(BC_APP_BINARY) + " 2>&1");
  ASSERT_TRUE(first.started());
  fs::path db = tmp.path() / "data" / "com.brindlecove.app" / "brindlecove.db";
  for (int i = 0; i < 300 && !fs::exists(db); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(db)) << first.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  Background second(env + "timeout -s KILL 30 " + quoted(BC_APP_BINARY) + " 2>&1");
  int status = second.finish();
  std::string out = second.output();
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("Brindlecove is already running for "), std::string::npos) << out;
  EXPECT_EQ(out.find("taken by another program"), std::string::npos)
      << "the second never reached the shortcut: " << out;

  std::system(("pkill -TERM -f " + quoted("^" + std::string(BC_APP_BINARY) + "$")).c_str());
  int first_status = first.finish();
  EXPECT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0) << first.output();
}

TEST_F(ShellDisplay, BothPagesShareOneWebProcess) {
  Background app("XDG_DATA_HOME=" + quoted((tmp.path() / "data").string()) +
                 " XDG_CACHE_HOME=" + quoted((tmp.path() / "cache").string()) +
                 " timeout -s KILL 60 " + quoted(BC_APP_BINARY) + " 2>&1");
  ASSERT_TRUE(app.started());
  std::string pattern = quoted("^" + std::string(BC_APP_BINARY) + "$");
  std::string pid;
  for (int i = 0; i < 100 && pid.empty(); ++i) {
    pid = shell_out("pgrep -f " + pattern + " | head -n1");
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(pid.empty());
  pid.erase(pid.find_last_not_of("\n") + 1);
  // Both pages load within a few seconds; count the web processes then.
  std::string count;
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    count = shell_out("pgrep -c -P " + pid + " WebKitWebProces");
  }
  EXPECT_EQ(count, "1\n") << app.output();
  std::system(("pkill -TERM -f " + pattern).c_str());
  app.finish();
}

TEST_F(ShellDisplay, ALargeAnswerComesWholeInTheReply) {
  ProbeRun r = run_probe("large_answer", tmp.path());
  ASSERT_EQ(r.at("done"), "1") << r.output;
  bc::JsonArgs m = r.json("main.json");
  EXPECT_EQ(m["created"]["ok"]["ok"], 400) << r.output;
  EXPECT_TRUE(m["small"]["ok"]["ok"].is_array());
  EXPECT_GT(m["reply_length"].get<int>(), 400 * 293);
  EXPECT_EQ(m["count"], 400);
  EXPECT_EQ(m["all_intact"], true);
}

TEST_F(ShellDisplay, ARestartLeavesNoZombiesAndNoDescriptorsBehind) {
  ProbeRun r = run_probe("restart", tmp.path());
  ASSERT_EQ(r.at("restarted"), "1") << r.output;
  ASSERT_EQ(r.at("done"), "1") << r.output;
  EXPECT_EQ(r.at("zombies"), "0") << r.output;
  EXPECT_EQ(r.at("web_processes"), "1") << r.output;
  int before = std::stoi(r.at("fds_before")), after = std::stoi(r.at("fds_after"));
  EXPECT_LE(after, before) << r.output;
}

TEST_F(ShellDisplay, LocalStorageOutlivesTheProcessAndIsSharedByBothPages) {
  ProbeRun w = run_probe("storage_write", tmp.path());
  ASSERT_EQ(w.at("done"), "1") << w.output;
  ProbeRun r = run_probe("storage_read", tmp.path());
  ASSERT_EQ(r.at("done"), "1") << r.output;
  const std::string stored = R"({"weeklyGoalHours":12})";
  EXPECT_EQ(r.json("main.json")["read"], stored) << r.output;
  EXPECT_EQ(r.json("hud.json")["read"], stored) << r.output;
}

}  // namespace
