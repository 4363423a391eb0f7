// A seam for test executables: stand-ins for the services that reach outside
// the application (file and message dialogs, system notifications, the
// updater). The product passes none; every operation then goes to the real
// service. An override sees a call only after the window's permission check.
#pragma once
#include <string_view>

#include "shell/bridge_protocol.h"
#include "shell/shell_host.h"

namespace bc::shell {

class ServiceOverride {
 public:
  virtual ~ServiceOverride() = default;
  // Answers `op` through `reply` (exactly once, now or later on the main
  // thread) and returns true, or returns false without answering to leave the
  // operation to the real service. May throw Error, which becomes the page's
  // error text.
  virtual bool call(ShellHost& host, std::string_view label, std::string_view op,
                    const JsonArgs& args, const ServiceBackend::Reply& reply) = 0;
};

}  // namespace bc::shell
