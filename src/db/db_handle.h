// Db: the shared handle to the one connection of the commands and the sync
// thread. Every use holds its mutex for the whole command or sync step.
#pragma once
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "db/sqlite.h"

namespace bc {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

class Db {
 public:
  explicit Db(sqlite::Conn conn) : conn_(std::move(conn)) {}

  // Runs f(conn) under the lock. An Error thrown by f is an ordinary command
  // failure; any other exception means f broke off half-way, so the handle is
  // poisoned and every later use fails with kPoisonedLock.
  template <class F>
  auto with(F&& f) -> std::invoke_result_t<F, sqlite::Conn&> {
    std::lock_guard<std::mutex> g(m_);
    if (poisoned_) throw Error(kPoisonedLock);
    try {
      return std::forward<F>(f)(conn_);
    } catch (const Error&) {
      throw;
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  // The same, taking the connection even when the handle is poisoned; for
  // the background sync loop's settings read, which must not stop looking.
  template <class F>
  auto with_ignoring_poison(F&& f) -> std::invoke_result_t<F, sqlite::Conn&> {
    std::lock_guard<std::mutex> g(m_);
    return std::forward<F>(f)(conn_);
  }

  bool poisoned() const { return poisoned_; }

 private:
  std::mutex m_;
  bool poisoned_ = false;
  sqlite::Conn conn_;
};

using DbHandle = std::shared_ptr<Db>;

}  // namespace bc
