#include "shell/notifier.h"

#include <libnotify/notify.h>

#include "shell/app_config.h"
#include "util/error.h"

namespace bc::shell {

Notifier::~Notifier() {
  if (initialised_) notify_uninit();
}

bool Notifier::init() {
  if (!initialised_) initialised_ = notify_init(kProductName);
  return initialised_;
}

void Notifier::notify(const std::string& title, const std::string& body) {
  if (!init()) throw Error("the notification service could not be initialised");
  NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  GError* err = nullptr;
  gboolean ok = notify_notification_show(n, &err);
  g_object_unref(n);
  if (!ok) {
    std::string text = err ? err->message : "the notification could not be shown";
    if (err) g_error_free(err);
    throw Error(text);
  }
}

bool Notifier::permitted() {
  if (!init()) return false;
  GList* caps = notify_get_server_caps();
  if (!caps) return false;
  g_list_free_full(caps, g_free);
  return true;
}

}  // namespace bc::shell
