// The platform services a display-free process uses: keychain, idle time and
// the background work that runs without a window (sync loop). The desktop
// shell has its own richer set; this one serves bc_invoke.
#pragma once
#include <memory>

#include "app/app_state.h"

namespace bc::platform {

class HeadlessServices {
 public:
  HeadlessServices();
  ~HeadlessServices();
  // Fills the service pointers of app that this process can offer.
  void attach(AppState& app);
  // After Db is registered: background threads, where they exist.
  void start_background(AppState& app);
  void stop_background(AppState& app);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bc::platform
