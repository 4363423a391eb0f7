#include "sync/sync_settings.h"

#include <gtest/gtest.h>

#include "dispatch/command_table.h"
#include "support/fake_keychain.h"
#include "support/test_app.h"
#include "sync/passphrase_item.h"

namespace bc::sync {
namespace {

using test::FakeKeychain;
using test::TestApp;

class SyncSettingsTest : public ::testing::Test {
 protected:
  SyncSettingsTest() { t.app.keychain = &kc; }
  Answer call(std::string_view name, std::string_view args = "{}") { return t.call(name, args); }
  Json info() {
    Answer a = call("get_sync_info");
    EXPECT_TRUE(a.ok) << a.body;
    return Json::parse(a.body);
  }
  std::optional<std::string> stored() { return kc.peek(kKeychainService, kKeychainAccount); }
  std::optional<std::string> meta(const std::string& key) {
    return t.query_text("SELECT value FROM meta WHERE key = '" + key + "'");
  }

  TestApp t;
  FakeKeychain kc;
};

TEST_F(SyncSettingsTest, FreshInstallation) {
  std::string device = *meta("device_id");
  EXPECT_EQ(call("get_sync_info").body,
            R"({"folder":null,"last":null,"device":")" + device + R"(","auto":false,"has_pass":false})");
}

TEST_F(SyncSettingsTest, FolderIsTrimmedAndAnEmptyOneForgetsLast) {
  EXPECT_TRUE(call("set_sync_folder", "{\"folder\":\" \\u00a0/srv/sync folder\\t\\u3000\"}").ok);
  EXPECT_EQ(info()["folder"], "/srv/sync folder");
  t.exec("INSERT INTO meta VALUES ('sync_last', '2024-01-01T00:00:00.000Z')");
  EXPECT_TRUE(call("set_sync_folder", R"({"folder":"/elsewhere"})").ok);
  EXPECT_EQ(info()["last"], "2024-01-01T00:00:00.000Z") << "changing the folder keeps last";
  EXPECT_TRUE(call("set_sync_folder", R"({"folder":"  \u2003 "})").ok);
  Json i = info();
  EXPECT_TRUE(i["folder"].is_null());
  EXPECT_TRUE(i["last"].is_null());
}

TEST_F(SyncSettingsTest, AutoOnlyForExactlyOn) {
  for (const char* v : {"On", "ON", "yes", "on "}) {
    t.exec(std::string("INSERT OR REPLACE INTO meta VALUES ('sync_auto', '") + v + "')");
    EXPECT_EQ(info()["auto"], false) << v;
  }
  t.exec("INSERT OR REPLACE INTO meta VALUES ('sync_auto', 'on')");
  EXPECT_EQ(info()["auto"], true);
}

TEST_F(SyncSettingsTest, TurningOn) {
  Answer a = call("set_auto_sync", R"({"enabled":true,"passphrase":""})");
  EXPECT_EQ(a.body, kPassphraseFirst);
  EXPECT_EQ(info()["auto"], false);

  EXPECT_TRUE(call("set_auto_sync", R"({"enabled":true,"passphrase":"  two words  "})").ok);
  EXPECT_EQ(stored(), "  two words  ") << "not trimmed";
  EXPECT_EQ(meta("sync_auto"), "on");

  EXPECT_TRUE(call("set_auto_sync", R"({"enabled":true,"passphrase":""})").ok);
  EXPECT_EQ(stored(), "  two words  ") << "an empty passphrase keeps the stored one";

  EXPECT_TRUE(call("set_auto_sync", R"({"enabled":true,"passphrase":"pässwörd"})").ok);
  EXPECT_EQ(stored(), "pässwörd");
  EXPECT_EQ(kc.size(), 1u);
  EXPECT_EQ(info()["has_pass"], true);
}

TEST_F(SyncSettingsTest, TurningOnWithAFailingStoreLeavesMetaAlone) {
  kc.fail_store = "The collection is locked.";
  EXPECT_EQ(call("set_auto_sync", R"({"enabled":true,"passphrase":"secret words"})").body,
            "The collection is locked.");
  EXPECT_FALSE(meta("sync_auto"));
}

TEST_F(SyncSettingsTest, TurningOff) {
  EXPECT_TRUE(call("set_auto_sync", R"({"enabled":false,"passphrase":""})").ok) << "nothing stored";
  EXPECT_EQ(meta("sync_auto"), "off");

  kc.plant(kKeychainService, kKeychainAccount, "kept");
  t.exec("UPDATE meta SET value = 'on' WHERE key = 'sync_auto'");
  kc.fail_remove = "Cannot talk to the store";
  EXPECT_EQ(call("set_auto_sync", R"({"enabled":false,"passphrase":"ignored"})").body,
            std::string(kClearFailed) + "Cannot talk to the store");
  EXPECT_EQ(meta("sync_auto"), "off");
  EXPECT_EQ(stored(), "kept");

  kc.fail_remove.reset();
  EXPECT_TRUE(call("set_auto_sync", R"({"enabled":false,"passphrase":""})").ok);
  EXPECT_FALSE(stored());
}

TEST_F(SyncSettingsTest, TurningOffWithAPoisonedLockKeepsTheItem) {
  kc.plant(kKeychainService, kKeychainAccount, "kept");
  t.poison_db();
  EXPECT_EQ(call("set_auto_sync", R"({"enabled":false,"passphrase":""})").body, kPoisonedLock);
  EXPECT_EQ(stored(), "kept");
  EXPECT_EQ(call("get_sync_info").body, kPoisonedLock);
  EXPECT_EQ(call("set_sync_folder", R"({"folder":"/x"})").body, kPoisonedLock);
}

TEST_F(SyncSettingsTest, KeychainReadOutcomes) {
  struct Case {
    const char* name;
    std::optional<std::string> planted;
    std::optional<std::string> failure;
    bool no_store;
    bool has_pass;
    std::string line;
  } cases[] = {
      {"no item", std::nullopt, std::nullopt, false, false, ""},
      {"stored", std::string(" spaced "), std::nullopt, false, true, ""},
      {"read failure", std::nullopt, std::string("locked"), false, false, "[sync] keychain read failed: locked\n"},
      {"not UTF-8", std::string("\xff\xfe"), std::nullopt, false, false,
       "[sync] keychain read failed: the stored passphrase is not valid UTF-8\n"},
      {"no store", std::nullopt, std::nullopt, true, false,
       "[sync] keychain open failed: no secret store is available\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeKeychain fresh;
    if (c.planted) fresh.plant(kKeychainService, kKeychainAccount, *c.planted);
    fresh.fail_lookup = c.failure;
    t.app.keychain = c.no_store ? nullptr : &fresh;
    testing::internal::CaptureStderr();
    Json i = info();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(i["has_pass"], c.has_pass);
    if (c.planted && c.has_pass) {
      EXPECT_EQ(kc_get(t.app), c.planted);
    }
  }
  t.app.keychain = &kc;
}

TEST_F(SyncSettingsTest, SyncNowLeavesAutoAndTheItemAlone) {
  test::TempDir folder;
  EXPECT_TRUE(call("set_auto_sync", R"({"enabled":true,"passphrase":"stored words"})").ok);
  EXPECT_EQ(call("sync_now", R"({"passphrase":"typed words"})").body, "Sync isn't set up yet.");
  EXPECT_EQ(call("sync_now", R"({"passphrase":""})").body, "Enter your sync passphrase.");
  Json args = {{"folder", folder.path().string()}};
  EXPECT_TRUE(call("set_sync_folder", dump_compact(args)).ok);
  EXPECT_EQ(call("sync_now", R"({"passphrase":"typed words"})").body, R"({"merged_files":0})");
  Json i = info();
  EXPECT_EQ(i["auto"], true);
  EXPECT_EQ(i["has_pass"], true);
  EXPECT_EQ(stored(), "stored words");
  EXPECT_TRUE(i["last"].is_string());
  EXPECT_EQ(kc.lookups, 1) << "only get_sync_info read the item";
}

// The rows as the interface calls them: sync_now takes only the application
// handle, so its passphrase test answers before anything of Db is asked for.
TEST(SyncCommandRows, HandlesAndArguments) {
  using H = SharedHandle;
  struct Row {
    const char* name;
    std::vector<SharedHandle> handles;
    std::vector<std::pair<std::string, ArgType>> args;
  } rows[] = {
      {"get_sync_info", {H::Db}, {}},
      {"set_sync_folder", {H::Db}, {{"folder", ArgType::Text}}},
      {"set_auto_sync", {H::Db}, {{"enabled", ArgType::Bool}, {"passphrase", ArgType::Text}}},
      {"sync_now", {}, {{"passphrase", ArgType::Text}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Command* c = command_table().find(r.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->handles, r.handles);
    std::vector<std::pair<std::string, ArgType>> args;
    for (const ArgSpec& a : c->args) args.emplace_back(a.key, a.type);
    EXPECT_EQ(args, r.args);
  }
}

}  // namespace
}  // namespace bc::sync
