#include "shell/permissions.h"

#include "shell/app_config.h"
#include "util/text.h"

namespace bc::shell {

const std::vector<ServiceOperation>& service_operations() {
  // Only the operations the interface uses exist; the rest of each service
  // (window setters, webview creation, the shortcut service, ...) is refused
  // for both windows by not being here.
  static const std::vector<ServiceOperation> kOps = {
      {"app.version", true, true},
      {"app.name", true, true},
      {"app.identifier", true, true},
      {"window.label", true, true},
      {"event.listen", true, true},
      {"event.unlisten", true, true},
      {"event.emit", true, true},
      {"event.emit_to", true, true},
      {"window.start_dragging", true, false},
      {"dialog.open", true, false},
      {"dialog.save", true, false},
      {"dialog.message", true, false},
      {"notification.is_permission_granted", true, false},
      {"notification.request_permission", true, false},
      {"notification.notify", true, false},
      {"opener.open_url", true, false},
      {"opener.open_path", true, false},
      {"process.exit", true, false},
      {"process.restart", true, false},
      {"updater.check", true, false},
      {"updater.download_and_install", true, false},
  };
  return kOps;
}

bool is_app_origin(std::string_view uri) {
  std::string_view origin = kOrigin;
  return uri.size() > origin.size() && uri.substr(0, origin.size()) == origin &&
         uri[origin.size()] == '/';
}

bool operation_allowed(std::string_view label, std::string_view uri, std::string_view op) {
  if (!is_app_origin(uri)) return false;
  for (const ServiceOperation& o : service_operations()) {
    if (o.name != op) continue;
    if (label == kMainLabel) return o.main;
    if (label == kHudLabel) return o.hud;
    return false;
  }
  return false;
}

std::string refusal_text(std::string_view label, std::string_view op) {
  return "operation " + quoted_input(op) + " is not allowed for window " + std::string(label);
}

}  // namespace bc::shell
