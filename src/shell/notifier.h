// System notifications through the desktop's notification service (libnotify).
#pragma once
#include <string>

namespace bc::shell {

class Notifier {
 public:
  ~Notifier();
  // Throws Error with the service's text when the notification cannot be shown.
  void notify(const std::string& title, const std::string& body);
  // Linux asks no permission: notifications are permitted when a
  // notification service answers.
  bool permitted();

 private:
  bool init();
  bool initialised_ = false;
};

}  // namespace bc::shell
