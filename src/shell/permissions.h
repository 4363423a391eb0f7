// What a page may call of the shell's own services, by the label of the
// window that shows it. Application commands are not subject to these sets;
// only pages served from the application's own origin match any set.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bc::shell {

// Every service operation the bridge knows, with the windows allowed to call
// it. An operation not in this list is refused everywhere.
struct ServiceOperation {
  std::string_view name;  // "service.operation", as the page names it
  bool main;
  bool hud;
};
const std::vector<ServiceOperation>& service_operations();

// True when the uri is a page of the application's own origin.
bool is_app_origin(std::string_view uri);

// True when a page of the window `label`, served from `uri`, may call `op`.
bool operation_allowed(std::string_view label, std::string_view uri, std::string_view op);

// The error a refused call completes with.
std::string refusal_text(std::string_view label, std::string_view op);

}  // namespace bc::shell
