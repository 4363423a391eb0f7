// The Secret Service store, for real: run inside scripts/with-session.sh,
// which gives a private D-Bus session with an unlocked keyring.
#include "platform/secret_keychain.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>

#include "support/test_app.h"
#include "sync/passphrase_item.h"

namespace bc::platform {
namespace {

using sync::kKeychainAccount;
using sync::kKeychainService;

const SecretSchema* test_schema() {
  static const SecretSchema s = {"com.brindlecove.app.Secret",
                                 SECRET_SCHEMA_NONE,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// How many items the store holds for the service and account.
int items() {
  GHashTable* attrs = secret_attributes_build(test_schema(), "service", kKeychainService, "account",
                                              kKeychainAccount, nullptr);
  GError* err = nullptr;
  GList* found = secret_service_search_sync(nullptr, test_schema(), attrs, SECRET_SEARCH_ALL, nullptr, &err);
  g_hash_table_unref(attrs);
  if (err) {
    ADD_FAILURE() << err->message;
    g_error_free(err);
    return -1;
  }
  int n = static_cast<int>(g_list_length(found));
  g_list_free_full(found, g_object_unref);
  return n;
}

class SecretKeychainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
      if (std::getenv("BC_IN_SESSION")) FAIL() << "no D-Bus session inside the test session";
      GTEST_SKIP() << "needs a D-Bus session with a keyring: run under scripts/with-session.sh";
    }
    kc.remove(kKeychainService, kKeychainAccount);
  }
  void TearDown() override {
    if (!IsSkipped()) kc.remove(kKeychainService, kKeychainAccount);
  }
  SecretKeychain kc;
};

TEST_F(SecretKeychainTest, StoreLookupReplaceClear) {
  EXPECT_EQ(kc.lookup(kKeychainService, kKeychainAccount), std::nullopt);
  kc.store(kKeychainService, kKeychainAccount, "  spaced words  ");
  EXPECT_EQ(kc.lookup(kKeychainService, kKeychainAccount), "  spaced words  ");
  kc.store(kKeychainService, kKeychainAccount, "Grüße, 東京 🌧");
  EXPECT_EQ(kc.lookup(kKeychainService, kKeychainAccount), "Grüße, 東京 🌧");
  EXPECT_EQ(items(), 1) << "a second write replaces the first";
  kc.remove(kKeychainService, kKeychainAccount);
  EXPECT_EQ(kc.lookup(kKeychainService, kKeychainAccount), std::nullopt);
  EXPECT_NO_THROW(kc.remove(kKeychainService, kKeychainAccount)) << "clearing when absent";
}

TEST_F(SecretKeychainTest, BytesThatAreNotUtf8ReadAsAFailureWithItsLine) {
  SecretValue* v = secret_value_new("\xff\xfe\x80", 3, "application/octet-stream");
  GError* err = nullptr;
  ASSERT_TRUE(secret_password_store_binary_sync(test_schema(), SECRET_COLLECTION_DEFAULT, "planted", v,
                                                nullptr, &err, "service", kKeychainService, "account",
                                                kKeychainAccount, nullptr))
      << (err ? err->message : "");
  secret_value_unref(v);

  test::TestApp t;
  t.app.keychain = &kc;
  testing::internal::CaptureStderr();
  EXPECT_EQ(sync::kc_get(t.app), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[sync] keychain read failed: the stored passphrase is not valid UTF-8\n");
}

TEST_F(SecretKeychainTest, TheSettingsCommandsUseTheStore) {
  test::TestApp t;
  t.app.keychain = &kc;
  EXPECT_TRUE(t.call("set_auto_sync", R"({"enabled":true,"passphrase":"real store words"})").ok);
  EXPECT_EQ(kc.lookup(kKeychainService, kKeychainAccount), "real store words");
  EXPECT_NE(t.call("get_sync_info").body.find(R"("auto":true,"has_pass":true)"), std::string::npos);
  EXPECT_TRUE(t.call("set_auto_sync", R"({"enabled":false,"passphrase":""})").ok);
  EXPECT_NE(t.call("get_sync_info").body.find(R"("auto":false,"has_pass":false)"), std::string::npos);
  EXPECT_EQ(items(), 0);
}

}  // namespace
}  // namespace bc::platform
