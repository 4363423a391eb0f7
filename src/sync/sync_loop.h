// The background sync loop: 12 s after start, then one pass every 90 s
// counted from the end of the previous pass. A pass runs only when meta
// sync_auto is exactly "on", sync_folder is set and the keychain holds a
// passphrase; it emits "synced" (merged count) or, after the line
// "[sync] background sync failed: <text>" on standard error, "sync-error".
#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/app_state.h"

namespace bc::sync {

// One pass of the loop, as above. Never throws.
void run_background_pass(AppState& app);

class SyncLoop {
 public:
  struct Timing {
    std::chrono::milliseconds first{12'000};
    std::chrono::milliseconds interval{90'000};
  };

  SyncLoop(AppState& app, Timing timing);
  ~SyncLoop();  // stops
  SyncLoop(const SyncLoop&) = delete;
  SyncLoop& operator=(const SyncLoop&) = delete;

  // Throws Error with the system's reason when the thread cannot start.
  // Starting twice is a no-op.
  void start();
  // Wakes the sleeping thread and waits for a running pass to end.
  void stop();

 private:
  void body();
  // False when stopped while sleeping.
  bool sleep_for(std::chrono::milliseconds d);

  AppState& app_;
  Timing timing_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::thread thread_;
};

// The application's loop with the standard timing, started once.
std::unique_ptr<SyncLoop> start_background_loop(AppState& app);

}  // namespace bc::sync
