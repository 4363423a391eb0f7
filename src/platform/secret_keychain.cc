#include "platform/secret_keychain.h"

#include <libsecret/secret.h>

#include <cstring>

#include "util/error.h"

namespace bc::platform {
namespace {

const SecretSchema* schema() {
  static const SecretSchema s = {
      "com.brindlecove.app.Secret",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

[[noreturn]] void fail(GError* err) {
  std::string text = err && err->message ? err->message : "secret service failure";
  if (err) g_error_free(err);
  throw Error(text);
}

}  // namespace

void SecretKeychain::store(const std::string& service, const std::string& account,
                           const std::string& secret) {
  // Stored as bytes: the passphrase is kept exactly as typed.
  SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()),
                                        "text/plain");
  std::string label = service + " " + account;
  GError* err = nullptr;
  gboolean ok = secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT,
                                                  label.c_str(), value, nullptr, &err, "service",
                                                  service.c_str(), "account", account.c_str(),
                                                  nullptr);
  secret_value_unref(value);
  if (!ok) fail(err);
}

std::optional<std::string> SecretKeychain::lookup(const std::string& service,
                                                  const std::string& account) {
  GError* err = nullptr;
  SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &err, "service",
                                                          service.c_str(), "account",
                                                          account.c_str(), nullptr);
  if (err) fail(err);
  if (!value) return std::nullopt;
  gsize len = 0;
  const gchar* bytes = secret_value_get(value, &len);
  std::string out(bytes, len);
  secret_value_unref(value);
  return out;
}

void SecretKeychain::remove(const std::string& service, const std::string& account) {
  GError* err = nullptr;
  secret_password_clear_sync(schema(), nullptr, &err, "service", service.c_str(), "account",
                             account.c_str(), nullptr);
  if (err) fail(err);
}

}  // namespace bc::platform
