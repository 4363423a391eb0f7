#include "platform/services.h"

namespace bc::platform {

struct HeadlessServices::Impl {};

HeadlessServices::HeadlessServices() : impl_(std::make_unique<Impl>()) {}
HeadlessServices::~HeadlessServices() = default;

void HeadlessServices::attach(AppState& app) { (void)app; }
void HeadlessServices::start_background(AppState& app) { (void)app; }
void HeadlessServices::stop_background(AppState& app) { (void)app; }

}  // namespace bc::platform
