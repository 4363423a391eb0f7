#include "sync/passphrase_item.h"

#include <cstdio>

#include "util/error.h"
#include "util/text.h"

namespace bc::sync {
namespace {

constexpr const char* kNoStore = "no secret store is available";

Keychain& open_item(AppState& app) {
  if (!app.keychain) throw Error(kNoStore);
  return *app.keychain;
}

}  // namespace

void diag_line(const std::string& line) {
  std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stderr);
  std::fflush(stderr);
}

std::optional<std::string> kc_get(AppState& app) {
  if (!app.keychain) {
    diag_line(std::string("[sync] keychain open failed: ") + kNoStore);
    return std::nullopt;
  }
  try {
    std::optional<std::string> got = app.keychain->lookup(kKeychainService, kKeychainAccount);
    if (got && !is_utf8(*got)) throw Error("the stored passphrase is not valid UTF-8");
    return got;
  } catch (const Error& e) {
    diag_line(std::string("[sync] keychain read failed: ") + e.what());
    return std::nullopt;
  }
}

void kc_store(AppState& app, const std::string& passphrase) {
  open_item(app).store(kKeychainService, kKeychainAccount, passphrase);
}

void kc_clear(AppState& app) { open_item(app).remove(kKeychainService, kKeychainAccount); }

}  // namespace bc::sync
