#include "platform/services.h"

#include "platform/secret_keychain.h"
#include "sync/sync_loop.h"

namespace bc::platform {

struct HeadlessServices::Impl {
  SecretKeychain keychain;
  std::unique_ptr<sync::SyncLoop> sync_loop;
};

HeadlessServices::HeadlessServices() : impl_(std::make_unique<Impl>()) {}
HeadlessServices::~HeadlessServices() {
  if (impl_->sync_loop) impl_->sync_loop->stop();
}

void HeadlessServices::attach(AppState& app) { app.keychain = &impl_->keychain; }

void HeadlessServices::start_background(AppState& app) {
  if (!impl_->sync_loop) impl_->sync_loop = sync::start_background_loop(app);
}

void HeadlessServices::stop_background(AppState& app) {
  (void)app;
  if (impl_->sync_loop) impl_->sync_loop->stop();
}

}  // namespace bc::platform
