#include "sync/perform_sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "backup/container.h"
#include "db/schema.h"
#include "sync/sync_payload.h"
#include "support/test_app.h"
#include "util/file_io.h"

namespace bc::sync {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestApp;

constexpr const char* kPass = "folder passphrase";

std::string sealed_payload(const std::string& device, const std::string& project_id,
                           uint32_t version = 1, const char* pass = kPass) {
  SyncPayload p;
  p.version = version;
  p.device = device;
  SProject pr;
  pr.id = project_id;
  pr.name = "from " + device;
  pr.color = "#000";
  pr.created_at = "2024-01-01T00:00:00.000Z";
  pr.updated_at = "2024-01-01T00:00:00.000Z";
  p.projects.push_back(pr);
  return backup::encrypt(write_payload(p), pass);
}

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class PerformSyncTest : public ::testing::Test {
 protected:
  PerformSyncTest() { set_folder(folder.path().string()); }
  void set_folder(const std::string& f) {
    t.db().with([&](sqlite::Conn& c) { db::set_meta(c, "sync_folder", f); });
  }
  std::string device() { return *t.query_text("SELECT value FROM meta WHERE key = 'device_id'"); }
  fs::path own() { return folder.path() / (device() + ".bcsync"); }
  std::string fail_text(const std::string& pass) {
    try {
      perform_sync(t.app, pass);
    } catch (const Error& e) {
      return e.what();
    }
    return "(no failure)";
  }

  TestApp t;
  TempDir folder;
};

TEST_F(PerformSyncTest, EmptyPassphraseAnswersAtOnceEvenWhileAPassRuns) {
  std::lock_guard<std::mutex> running(t.app.sync_lock);
  EXPECT_EQ(fail_text(""), kEnterPassphrase);
}

TEST_F(PerformSyncTest, APassWaitsForTheOneThatHoldsTheSyncLock) {
  std::unique_lock<std::mutex> running(t.app.sync_lock);
  std::atomic<bool> done{false};
  std::thread second([&] {
    perform_sync(t.app, kPass);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  running.unlock();
  second.join();
  EXPECT_TRUE(done);
}

TEST_F(PerformSyncTest, NoFolderIsNotSetUp) {
  t.exec("DELETE FROM meta WHERE key = 'sync_folder'");
  EXPECT_EQ(fail_text(kPass), kNotSetUp);
}

TEST_F(PerformSyncTest, FirstPassInAnEmptyFolderWritesTheOwnFileAndSyncLast) {
  t.clock.set("2024-06-01T12:00:00.123Z");
  EXPECT_EQ(perform_sync(t.app, kPass), 0u);
  SyncPayload mine = read_payload(backup::decrypt(read_regular_file(own(), 1 << 20).data, kPass));
  EXPECT_EQ(mine.device, device());
  EXPECT_EQ(t.query_text("SELECT value FROM meta WHERE key = 'sync_last'"), "2024-06-01T12:00:00.123Z");
  // No temporary file is left behind.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

// The own file is written through "<own name>.tmp": a leftover there from an
// interrupted pass is replaced, never written through, and leaves nothing
// behind.
TEST_F(PerformSyncTest, TheOwnFileIsWrittenThroughItsFixedTemporaryName) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& tmp, const fs::path& victim)> plant;
    std::optional<std::string> failure;
  } cases[] = {
      {"nothing left over", [](const fs::path&, const fs::path&) {}, std::nullopt},
      {"a partial leftover", [](const fs::path& tmp, const fs::path&) { put(tmp, "BCB1 partial"); },
       std::nullopt},
      {"a link planted under the name",
       [](const fs::path& tmp, const fs::path& victim) { fs::create_symlink(victim, tmp); }, std::nullopt},
      {"a directory under the name",
       [](const fs::path& tmp, const fs::path&) { fs::create_directory(tmp); },
       ": Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir outside;
    const fs::path victim = outside.path() / "victim";
    put(victim, "keep me");
    fs::remove_all(folder.path());
    fs::create_directory(folder.path());
    const fs::path tmp = folder.path() / (device() + ".bcsync.tmp");
    c.plant(tmp, victim);
    if (c.failure) {
      EXPECT_EQ(fail_text(kPass), tmp.string() + *c.failure);
      EXPECT_FALSE(fs::exists(own()));
      continue;
    }
    EXPECT_EQ(perform_sync(t.app, kPass), 0u);
    EXPECT_NO_THROW(backup::decrypt(read_regular_file(own(), 1 << 20).data, kPass));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
    EXPECT_EQ(read_regular_file(victim, 100).data, "keep me");
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(folder.path())) entries += e.path() != own();
    EXPECT_EQ(entries, 0u) << "nothing but the own file";
  }
}

TEST_F(PerformSyncTest, WrongPassphraseForTheOwnFileTouchesNothing) {
  ASSERT_EQ(perform_sync(t.app, kPass), 0u);
  put(folder.path() / "peer.bcsync", sealed_payload("peer", "00000000-0000-4000-8000-00000000aaaa"));
  t.exec("DELETE FROM meta WHERE key = 'sync_last'");
  EXPECT_EQ(fail_text("another passphrase"), kWrongSyncPassphrase);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects"), 0);
  EXPECT_FALSE(t.query_text("SELECT value FROM meta WHERE key = 'sync_last'"));
}

TEST_F(PerformSyncTest, AnEmptiedOwnFileReadsAsWrongPassphrase) {
  ASSERT_EQ(perform_sync(t.app, kPass), 0u);
  put(own(), "");
  EXPECT_EQ(fail_text(kPass), kWrongSyncPassphrase);
}

TEST_F(PerformSyncTest, OnlyPeerFilesThatOpenAndReadAreMergedAndCounted) {
  const fs::path d = folder.path();
  put(d / "good.bcsync", sealed_payload("good", "00000000-0000-4000-8000-000000000001"));
  put(d / ".bcsync", sealed_payload("noname", "00000000-0000-4000-8000-000000000002"));
  put(d / "other-pass.bcsync", sealed_payload("x", "00000000-0000-4000-8000-000000000003", 1, "nope"));
  put(d / "v2.bcsync", sealed_payload("v2", "00000000-0000-4000-8000-000000000004", 2));
  put(d / "temp.bcsync.tmp", sealed_payload("tmp", "00000000-0000-4000-8000-000000000005"));
  put(d / "garbage.bcsync", "not a container at all, but long enough to be one maybe");
  put(d / "json.bcsync", backup::encrypt("{\"version\":1}", kPass));
  put(d / "notes.txt", "hello");
  fs::create_directory(d / "dir.bcsync");
  ASSERT_EQ(::mkfifo((d / "fifo.bcsync").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", d / "zero.bcsync");
  // Over the size limit: a sparse file costs nothing to make.
  { std::ofstream big(d / "big.bcsync", std::ios::binary); }
  fs::resize_file(d / "big.bcsync", kMaxDeviceFileBytes + 1);

  EXPECT_EQ(perform_sync(t.app, kPass), 2u);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects"), 2);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects WHERE name IN ('from good', 'from noname')"), 2);
}

// Anyone who can write to the folder can put a file under this name: it is
// refused by its size before any of it is read, and the pass touches nothing.
TEST_F(PerformSyncTest, AnOwnFileOverTheSizeLimitIsRefusedUnread) {
  for (uintmax_t size : {uintmax_t{kMaxDeviceFileBytes} + 1, uintmax_t{40} << 30}) {
    SCOPED_TRACE(size);
    put(folder.path() / "peer.bcsync", sealed_payload("peer", "00000000-0000-4000-8000-00000000aaaa"));
    { std::ofstream sparse(own(), std::ios::binary); }
    fs::resize_file(own(), size);
    EXPECT_EQ(fail_text(kPass), "This computer's sync file is " + std::to_string(size) +
                                    " bytes, more than the " + std::to_string(kMaxDeviceFileBytes) +
                                    " bytes a sync file may hold, so it was not read.");
    EXPECT_EQ(fs::file_size(own()), size);
    EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM projects"), 0);
    EXPECT_FALSE(t.query_text("SELECT value FROM meta WHERE key = 'sync_last'"));
  }
}

TEST_F(PerformSyncTest, AnOwnFileThatIsNotARegularFileFailsWithoutBlocking) {
  ASSERT_EQ(::mkfifo(own().c_str(), 0600), 0);
  EXPECT_EQ(fail_text(kPass), "not a regular file: " + own().string());
}

TEST_F(PerformSyncTest, ADeviceIdThatIsNoUuidNamesNoFile) {
  t.exec("UPDATE meta SET value = '../escape' WHERE key = 'device_id'");
  EXPECT_EQ(fail_text(kPass), "Invalid device id.");
  EXPECT_FALSE(fs::exists(folder.path().parent_path() / "escape.bcsync"));
}

TEST_F(PerformSyncTest, MissingDeviceIdUsesTheBareSuffix) {
  t.exec("DELETE FROM meta WHERE key = 'device_id'");
  EXPECT_EQ(perform_sync(t.app, kPass), 0u);
  EXPECT_TRUE(fs::exists(folder.path() / ".bcsync"));
}

TEST_F(PerformSyncTest, AFolderThatCannotBeListedFailsNamingIt) {
  const fs::path missing = folder.path() / "missing";
  set_folder(missing.string());
  EXPECT_EQ(fail_text(kPass), missing.string() + ": No such file or directory (os error 2)");
}

// Peers under other user ids (shared disks) must be able to read the file;
// its content is sealed. A file an earlier version made user-only opens up
// at the next pass.
TEST_F(PerformSyncTest, TheOwnFileIsCreatedWithTheUmaskAppliedTo0666) {
  const mode_t mask = ::umask(022);
  perform_sync(t.app, kPass);
  struct stat st {};
  ASSERT_EQ(::stat(own().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ::chmod(own().c_str(), 0600);
  perform_sync(t.app, kPass);
  ASSERT_EQ(::stat(own().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ::umask(mask);
}

TEST_F(PerformSyncTest, APoisonedLockFailsThePass) {
  t.poison_db();
  EXPECT_EQ(fail_text(kPass), kPoisonedLock);
}

TEST_F(PerformSyncTest, SyncNowCommandAnswersTheCount) {
  put(folder.path() / "peer.bcsync", sealed_payload("peer", "00000000-0000-4000-8000-000000000001"));
  Answer a = t.call("sync_now", R"({"passphrase":"folder passphrase"})");
  EXPECT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, R"({"merged_files":1})");
}

}  // namespace
}  // namespace bc::sync

namespace bc::sync {
namespace {

// A heavy user's data: the own file is far above the old 50 MB read limit
// and must still be read back by this installation and by its peer.
TEST(LargeInstallation, TwoInstallationsSync200000EntriesBothWays) {
  TempDir folder;
  TestApp a, b;
  for (TestApp* t : {&a, &b}) {
    t->db().with([&](sqlite::Conn& c) { db::set_meta(c, "sync_folder", folder.path().string()); });
  }
  auto fill = [](TestApp& t, int install, int count) {
    t.exec("INSERT INTO projects (id, name, color, created_at) VALUES (printf('%08x-0000-4000-8000-000000000000', " +
           std::to_string(install) + "), 'Client work', '#336699', '2024-01-01T00:00:00.000Z')");
    t.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
           ") INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, created_at) "
           "SELECT printf('%08x-0000-4000-8000-%012x', " + std::to_string(install) + ", i), "
           "printf('%08x-0000-4000-8000-000000000000', " + std::to_string(install) + "), "
           "printf('Worked on feature number %d of the quarterly roadmap', i), "
           "'2024-03-01T09:00:00.000Z', '2024-03-01T10:30:00.000Z', 1, 'dev,review', "
           "'2024-03-01T10:30:00.000Z' FROM n");
  };
  fill(a, 1, 200'000);
  fill(b, 2, 1'000);

  auto count = [](TestApp& t) { return t.query_int("SELECT COUNT(*) FROM time_entries"); };

  EXPECT_EQ(perform_sync(a.app, kPass), 0u);
  const fs::path own_a =
      folder.path() / (*a.query_text("SELECT value FROM meta WHERE key = 'device_id'") + ".bcsync");
  EXPECT_GT(fs::file_size(own_a), size_t{50'000'000});
  // b takes a's data and publishes all of it; a checks its own file and
  // takes b's.
  EXPECT_EQ(perform_sync(b.app, kPass), 1u);
  EXPECT_EQ(perform_sync(a.app, kPass), 1u);
  EXPECT_EQ(count(a), 201'000);
  EXPECT_EQ(count(b), 201'000);
}

}  // namespace
}  // namespace bc::sync
