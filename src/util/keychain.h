// Keychain: one generic-password store keyed by service and account.
#pragma once
#include <optional>
#include <string>

namespace bc {

class Keychain {
 public:
  virtual ~Keychain() = default;
  // Throws Error with the store's text on failure.
  virtual void store(const std::string& service, const std::string& account,
                     const std::string& secret) = 0;
  // None when no item exists; throws Error when the store cannot be asked.
  virtual std::optional<std::string> lookup(const std::string& service,
                                            const std::string& account) = 0;
  // Removing an item that does not exist is not an error.
  virtual void remove(const std::string& service, const std::string& account) = 0;
};

}  // namespace bc
