// The Keychain over the Secret Service (libsecret): one item per service and
// account in the default collection, attributes "service" and "account".
// Calls block on D-Bus; they may run on any thread.
#pragma once
#include "util/keychain.h"

namespace bc::platform {

class SecretKeychain final : public Keychain {
 public:
  void store(const std::string& service, const std::string& account,
             const std::string& secret) override;
  std::optional<std::string> lookup(const std::string& service,
                                    const std::string& account) override;
  void remove(const std::string& service, const std::string& account) override;
};

}  // namespace bc::platform
