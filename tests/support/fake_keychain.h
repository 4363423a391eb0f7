// FakeKeychain: an in-memory Keychain for unit tests, with failure injection
// per operation and raw bytes planted directly (for non-UTF-8 data).
#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "util/keychain.h"
#include "util/error.h"

namespace bc::test {

class FakeKeychain final : public Keychain {
 public:
  void store(const std::string& service, const std::string& account,
             const std::string& secret) override {
    std::lock_guard<std::mutex> g(m_);
    if (fail_store) throw Error(*fail_store);
    items_[{service, account}] = secret;
  }
  std::optional<std::string> lookup(const std::string& service,
                                    const std::string& account) override {
    std::lock_guard<std::mutex> g(m_);
    ++lookups;
    if (fail_lookup) throw Error(*fail_lookup);
    auto it = items_.find({service, account});
    if (it == items_.end()) return std::nullopt;
    return it->second;
  }
  void remove(const std::string& service, const std::string& account) override {
    std::lock_guard<std::mutex> g(m_);
    if (fail_remove) throw Error(*fail_remove);
    items_.erase({service, account});
  }

  // Test side.
  void plant(const std::string& service, const std::string& account, std::string bytes) {
    std::lock_guard<std::mutex> g(m_);
    items_[{service, account}] = std::move(bytes);
  }
  std::optional<std::string> peek(const std::string& service, const std::string& account) {
    std::lock_guard<std::mutex> g(m_);
    auto it = items_.find({service, account});
    return it == items_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  size_t size() {
    std::lock_guard<std::mutex> g(m_);
    return items_.size();
  }

  std::optional<std::string> fail_store, fail_lookup, fail_remove;
  int lookups = 0;

 private:
  std::mutex m_;
  std::map<std::pair<std::string, std::string>, std::string> items_;
};

}  // namespace bc::test
