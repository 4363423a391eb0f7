#include "sync/sync_loop.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <system_error>
#include <fstream>

#include "backup/container.h"
#include "db/schema.h"
#include "support/fake_keychain.h"
#include "support/test_app.h"
#include "sync/passphrase_item.h"

namespace bc::sync {
namespace {

using test::FakeKeychain;
using test::TestApp;

// Writes each event to standard error as well, so one capture shows the
// order of diagnostic lines and events.
class RecordingEvents final : public EventSink {
 public:
  void emit_all(std::string_view event, const Json& payload) override {
    std::string line = "event " + std::string(event) + " " + dump_compact(payload) + "\n";
    std::fputs(line.c_str(), stderr);
    std::lock_guard<std::mutex> g(m_);
    events_.push_back(std::string(event) + " " + dump_compact(payload));
    cv_.notify_all();
  }
  void emit_to(std::string_view, std::string_view, const Json&) override {}

  size_t count() {
    std::lock_guard<std::mutex> g(m_);
    return events_.size();
  }
  bool wait_for(size_t n, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_for(g, limit, [&] { return events_.size() >= n; });
  }
  std::vector<std::string> events() {
    std::lock_guard<std::mutex> g(m_);
    return events_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> events_;
};

class SyncLoopTest : public ::testing::Test {
 protected:
  SyncLoopTest() {
    t.app.keychain = &kc;
    t.app.events = &events;
  }
  void setup(const char* automatic, bool with_folder, std::optional<std::string> pass) {
    t.exec(std::string("INSERT OR REPLACE INTO meta VALUES ('sync_auto', '") + automatic + "')");
    if (with_folder) {
      t.db().with([&](sqlite::Conn& c) { db::set_meta(c, "sync_folder", folder.path().string()); });
    }
    if (pass) kc.plant(kKeychainService, kKeychainAccount, *pass);
  }
  std::string pass_output() {
    testing::internal::CaptureStderr();
    run_background_pass(t.app);
    return testing::internal::GetCapturedStderr();
  }

  TestApp t;
  FakeKeychain kc;
  RecordingEvents events;
  test::TempDir folder;
};

TEST_F(SyncLoopTest, PassesThatEndEarlySayNothing) {
  struct Case {
    const char* name;
    const char* automatic;
    bool folder;
    std::optional<std::string> pass;
  } cases[] = {
      {"auto in capitals", "ON", true, std::string("words")},
      {"auto off", "off", true, std::string("words")},
      {"no folder", "on", false, std::string("words")},
      {"no passphrase stored", "on", true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp fresh;
    FakeKeychain k;
    fresh.app.keychain = &k;
    fresh.app.events = &events;
    fresh.exec(std::string("INSERT INTO meta VALUES ('sync_auto', '") + c.automatic + "')");
    if (c.folder) fresh.exec("INSERT INTO meta VALUES ('sync_folder', '" + folder.path().string() + "')");
    if (c.pass) k.plant(kKeychainService, kKeychainAccount, *c.pass);
    testing::internal::CaptureStderr();
    run_background_pass(fresh.app);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(events.count(), 0u);
  }
}

TEST_F(SyncLoopTest, AKeychainFailureWritesOnlyItsOwnLine) {
  setup("on", true, std::nullopt);
  kc.fail_lookup = "locked";
  EXPECT_EQ(pass_output(), "[sync] keychain read failed: locked\n");
  EXPECT_EQ(events.count(), 0u);
}

TEST_F(SyncLoopTest, ASuccessfulPassEmitsSyncedAlsoForZero) {
  setup("on", true, std::string("folder words"));
  EXPECT_EQ(pass_output(), "event synced 0\n");
  EXPECT_TRUE(t.query_text("SELECT value FROM meta WHERE key = 'sync_last'"));
}

TEST_F(SyncLoopTest, AFailedPassWritesOneLineThenEmitsTheText) {
  setup("on", true, std::string("stored words"));
  std::string device = *t.query_text("SELECT value FROM meta WHERE key = 'device_id'");
  std::ofstream(folder.path() / (device + ".bcsync"), std::ios::binary)
      << backup::encrypt("{}", "other words");
  EXPECT_EQ(pass_output(),
            "[sync] background sync failed: Wrong passphrase for this sync folder.\n"
            "event sync-error \"Wrong passphrase for this sync folder.\"\n");
}

TEST_F(SyncLoopTest, APoisonedLockStillReadsTheSettingsAndReportsTheFailure) {
  setup("on", true, std::string("stored words"));
  t.poison_db();
  EXPECT_EQ(pass_output(), std::string("[sync] background sync failed: ") + kPoisonedLock +
                               "\nevent sync-error \"" + kPoisonedLock + "\"\n");
}

TEST_F(SyncLoopTest, StopEndsTheFirstSleepAtOnce) {
  SyncLoop loop(t.app, SyncLoop::Timing{});
  loop.start();
  auto begin = std::chrono::steady_clock::now();
  loop.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
  EXPECT_EQ(events.count(), 0u);
}

// Start-up frames the failure as "failed to spawn thread: <reason>", so the
// loop gives only the reason. A child process whose address space has no
// room for another thread stack provokes it.
TEST_F(SyncLoopTest, AThreadThatCannotStartGivesTheSystemReasonOnly) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(out[0]);
    std::string text = "(started)";
    SyncLoop loop(t.app, SyncLoop::Timing{});
    long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    rlimit lim{};
    ::getrlimit(RLIMIT_AS, &lim);
    lim.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64 << 20);
    ::setrlimit(RLIMIT_AS, &lim);
    // Larger than any cached stack of an earlier thread, so a new one must be
    // mapped.
    pthread_attr_t attr;
    ::pthread_attr_init(&attr);
    ::pthread_attr_setstacksize(&attr, size_t{1} << 30);
    ::pthread_setattr_default_np(&attr);
    try {
      loop.start();
    } catch (const Error& e) {
      text = e.what();
    }
    ssize_t n = ::write(out[1], text.data(), text.size());
    ::_exit(n < 0 ? 1 : 0);
  }
  ::close(out[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(got, std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)).what());
}

TEST_F(SyncLoopTest, LoopPassesAndManualSyncsRunSideBySideWithoutDeadlock) {
  setup("on", true, std::string("folder words"));
  SyncLoop loop(t.app, SyncLoop::Timing{std::chrono::milliseconds(1), std::chrono::milliseconds(1)});
  testing::internal::CaptureStderr();
  loop.start();
  for (int i = 0; i < 3; ++i) {
    Answer a = t.call("sync_now", R"({"passphrase":"folder words"})");
    EXPECT_TRUE(a.ok) << a.body;
  }
  EXPECT_TRUE(events.wait_for(3, std::chrono::seconds(20)));
  loop.stop();
  testing::internal::GetCapturedStderr();
  for (const std::string& e : events.events()) EXPECT_EQ(e, "synced 0");
}

}  // namespace
}  // namespace bc::sync
