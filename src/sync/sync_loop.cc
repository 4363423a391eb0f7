#include "sync/sync_loop.h"

#include <optional>
#include <string>
#include <system_error>

#include "db/schema.h"
#include "sync/passphrase_item.h"
#include "sync/perform_sync.h"
#include "util/error.h"

namespace bc::sync {
namespace {

// The settings read of a pass. A poisoned Db does not stop the loop from
// looking: the pass then fails inside perform_sync and says so.
bool pass_enabled(AppState& app) {
  auto read = [](sqlite::Conn& c) {
    return db::get_meta(c, "sync_auto") == std::optional<std::string>("on") &&
           db::get_meta(c, "sync_folder").has_value();
  };
  return app.db->with_ignoring_poison(read);
}

void emit(AppState& app, const char* event, const Json& payload) {
  if (!app.events) return;
  try {
    app.events->emit_all(event, payload);
  } catch (...) {
  }
}

}  // namespace

void run_background_pass(AppState& app) {
  if (!app.db) return;
  bool enabled = false;
  try {
    enabled = pass_enabled(app);
  } catch (...) {
    return;
  }
  if (!enabled) return;
  std::optional<std::string> passphrase = kc_get(app);
  if (!passphrase) return;
  try {
    uint64_t n = perform_sync(app, *passphrase);
    emit(app, "synced", Json(n));
  } catch (const Error& e) {
    diag_line(std::string("[sync] background sync failed: ") + e.what());
    emit(app, "sync-error", Json(std::string(e.what())));
  } catch (const std::exception& e) {
    diag_line(std::string("[sync] background sync failed: ") + e.what());
    emit(app, "sync-error", Json(std::string(e.what())));
  }
  passphrase->assign(passphrase->size(), '\0');
}

SyncLoop::SyncLoop(AppState& app, Timing timing) : app_(app), timing_(timing) {}

SyncLoop::~SyncLoop() { stop(); }

void SyncLoop::start() {
  std::lock_guard<std::mutex> g(m_);
  if (thread_.joinable()) return;
  stopping_ = false;
  try {
    thread_ = std::thread([this] { body(); });
  } catch (const std::system_error& e) {
    // The start-up step that calls this frames it as "failed to spawn thread".
    throw Error(e.what());
  }
}

void SyncLoop::stop() {
  {
    std::lock_guard<std::mutex> g(m_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool SyncLoop::sleep_for(std::chrono::milliseconds d) {
  std::unique_lock<std::mutex> g(m_);
  return !cv_.wait_for(g, d, [this] { return stopping_; });
}

void SyncLoop::body() {
  if (!sleep_for(timing_.first)) return;
  for (;;) {
    run_background_pass(app_);
    if (!sleep_for(timing_.interval)) return;
  }
}

std::unique_ptr<SyncLoop> start_background_loop(AppState& app) {
  auto loop = std::make_unique<SyncLoop>(app, SyncLoop::Timing{});
  loop->start();
  return loop;
}

}  // namespace bc::sync
