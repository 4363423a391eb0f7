// The shell's own services as the pages call them: application identity,
// window label, events, window drag, file and message dialogs, notifications,
// opener and process control. The permission check has already run.
#pragma once
#include <string>

#include "shell/bridge_protocol.h"
#include "shell/service_override.h"
#include "shell/shell_host.h"

namespace bc::shell {

// Exit and relaunch. The executable's path is taken at start, because once
// the file is replaced /proc/self/exe no longer names a runnable file.
class ProcessControl {
 public:
  ProcessControl();
  void request_exit(ShellHost& host, int code);
  void request_restart(ShellHost& host);
  // After the event loop ended: relaunches when asked, else returns the exit code.
  int finish(int loop_status);

 private:
  std::string exe_;
  bool restart_ = false;
  int exit_code_ = -1;
};

class GtkServices final : public ServiceBackend {
 public:
  // `override`, when given, gets the first chance at every operation.
  GtkServices(ShellHost& host, ProcessControl& process, ServiceOverride* override = nullptr)
      : host_(host), process_(process), override_(override) {}
  void call(std::string_view label, std::string_view op, const JsonArgs& args,
            Reply reply) override;

  // Opens an address of the opener's scope in the system's handler; throws Error.
  static void open_address(const std::string& url);

 private:
  ShellHost& host_;
  ProcessControl& process_;
  ServiceOverride* override_;
};

}  // namespace bc::shell
