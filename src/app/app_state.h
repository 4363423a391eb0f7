// AppState: the application handle the commands receive, with the shared
// state the shell registers once at start-up (Db and the two switches) and the
// platform services behind small interfaces.
#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "util/clock.h"
#include "util/events.h"
#include "util/ids.h"
#include "util/keychain.h"
#include "db/db_handle.h"

namespace bc {

struct Paths {
  std::filesystem::path data_dir;   // $XDG_DATA_HOME/com.brindlecove.app
  std::filesystem::path cache_dir;  // $XDG_CACHE_HOME/com.brindlecove.app
};

// Idle time since the last user input, in seconds.
class IdleSource {
 public:
  virtual ~IdleSource() = default;
  virtual double idle_seconds() = 0;
};

// What commands need of the desktop shell itself.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual void show_main_window() = 0;
};

using Flag = std::shared_ptr<std::atomic<bool>>;

struct AppState {
  Paths paths;
  Clock* clock = nullptr;
  IdSource* ids = nullptr;
  EventSink* events = nullptr;
  Keychain* keychain = nullptr;
  IdleSource* idle = nullptr;
  Shell* shell = nullptr;

  // Registered by the setup hook; empty before it.
  DbHandle db;
  Flag auto_tracking;
  Flag domain_detail;

  // Process-wide: a manual and the background sync never overlap.
  // Taken before Db, held for the whole sync.
  std::mutex sync_lock;
};

}  // namespace bc
