#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "db/schema.h"
#include "shell/setup_hook.h"
#include "support/test_app.h"
#include "util/error.h"

namespace bc::shell {
namespace {

namespace fs = std::filesystem;

// Records the order of the steps and fails the ones a test names.
struct FakeSteps : SetupSteps {
  std::vector<std::string> calls;
  std::string fail;  // step name to throw from
  bool notify_throws = false;
  fs::path sampler_db;
  Flag sampler_auto, sampler_domain;
  bool db_registered_at_sync = false;
  std::string note_title, note_body;

  void step(const std::string& name) {
    calls.push_back(name);
    if (fail == name) throw Error(name + " broke");
  }
  void start_sampler(const fs::path& db, Flag a, Flag d) override {
    sampler_db = db;
    sampler_auto = a;
    sampler_domain = d;
    step("sampler");
  }
  void start_sync_loop(AppState& app) override {
    db_registered_at_sync = static_cast<bool>(app.db);
    step("sync");
  }
  void register_shortcut() override { step("shortcut"); }
  void notify(const std::string& title, const std::string& body) override {
    note_title = title;
    note_body = body;
    calls.push_back("notify");
    if (notify_throws) throw Error("no notification service");
  }
  void create_tray() override { step("tray"); }
  void start_title_ticker() override { step("ticker"); }
};

struct SetupHook : ::testing::Test {
  test::TempDir tmp;
  AppState app;
  FakeSteps steps;
  StartupError err;
  std::ostringstream diag;

  void SetUp() override {
    app.paths.data_dir = tmp.path() / "data" / "nested" / "com.brindlecove.app";
    app.paths.cache_dir = tmp.path() / "cache";
  }
  bool run() { return run_setup_hook(app, steps, err, diag); }
};

TEST_F(SetupHook, FirstStartCreatesTheStoreAndRunsEveryStepInOrder) {
  ASSERT_TRUE(run()) << err.line();
  EXPECT_TRUE(fs::exists(app.paths.data_dir / "brindlecove.db"));
  EXPECT_EQ(steps.calls, (std::vector<std::string>{"sampler", "sync", "shortcut", "tray", "ticker"}));
  EXPECT_EQ(steps.sampler_db, app.paths.data_dir / "brindlecove.db");
  // The sampler holds the very switches the commands write.
  EXPECT_EQ(steps.sampler_auto, app.auto_tracking);
  EXPECT_EQ(steps.sampler_domain, app.domain_detail);
  EXPECT_FALSE(app.auto_tracking->load());
  EXPECT_FALSE(app.domain_detail->load());
  EXPECT_TRUE(steps.db_registered_at_sync);
  EXPECT_EQ(diag.str(), "");
  int64_t projects = app.db->with([](sqlite::Conn& c) {
    sqlite::Stmt s(c, "SELECT COUNT(*) FROM projects");
    s.step();
    return s.int64(0);
  });
  EXPECT_EQ(projects, 1);
}

TEST_F(SetupHook, SwitchesAreOnOnlyForExactlyOn) {
  ASSERT_TRUE(run());
  app.db->with([](sqlite::Conn& c) {
    db::set_meta(c, "auto_tracking", "on");
    db::set_meta(c, "browser_detail", "On");
  });
  AppState again;
  again.paths = app.paths;
  FakeSteps steps2;
  ASSERT_TRUE(run_setup_hook(again, steps2, err, diag));
  EXPECT_TRUE(again.auto_tracking->load());
  EXPECT_FALSE(again.domain_detail->load());
}

TEST_F(SetupHook, ShortcutFailureIsReportedOnceAndStartUpGoesOn) {
  steps.fail = "shortcut";
  steps.notify_throws = true;  // a missing notification service changes nothing
  ASSERT_TRUE(run()) << err.line();
  EXPECT_EQ(diag.str(), "[hotkey] could not register Super+Alt+T: shortcut broke\n");
  EXPECT_EQ(steps.note_title, "Quick-timer shortcut unavailable");
  EXPECT_EQ(steps.note_body,
            "Another app is using Super+Alt+T, so the global start/stop shortcut is off. The menu-bar "
            "timer still works.");
  EXPECT_EQ(steps.calls,
            (std::vector<std::string>{"sampler", "sync", "shortcut", "notify", "tray", "ticker"}));
}

TEST_F(SetupHook, FatalSteps) {
  const std::pair<const char*, const char*> cases[] = {
      {"sampler", "failed to spawn thread"},
      {"sync", "failed to spawn thread"},
      {"tray", "failed to create the tray icon"},
      {"ticker", "failed to spawn thread"},
  };
  for (const auto& [step, fixed] : cases) {
    AppState a;
    a.paths = app.paths;
    FakeSteps s;
    s.fail = step;
    StartupError e;
    EXPECT_FALSE(run_setup_hook(a, s, e, diag)) << step;
    EXPECT_EQ(e.line(), std::string(fixed) + ": " + step + " broke");
    EXPECT_EQ(s.calls.back(), step) << "nothing runs after a fatal step";
  }
}

TEST_F(SetupHook, DatabaseThatCannotBeCreatedStopsBeforeAnyStep) {
  fs::create_directories(app.paths.data_dir.parent_path());
  std::ofstream(app.paths.data_dir) << "a file where the directory should be";
  EXPECT_FALSE(run());
  // The text names the file, for a person who reads it in a dialog.
  EXPECT_EQ(err.fixed, "failed to open database " + (app.paths.data_dir / "brindlecove.db").string());
  EXPECT_TRUE(steps.calls.empty());
}

}  // namespace
}  // namespace bc::shell
