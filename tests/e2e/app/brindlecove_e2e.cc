// brindlecove_e2e [--automation]: the application for the end-to-end tests.
// The same start-up, windows, page, bridge, services and database as the
// product; besides, with --automation, WebKitWebDriver may drive the main
// window's page, and dialogs, notifications and the updater answer from the
// test run's scripts (scripted_services.h), and SIGUSR2 runs the test-only
// actions of test_control.h; any command can be made to fail on the test's
// word (scripted_commands.h). Built with the tests, never installed.
//   BC_E2E_PID_FILE  the process id is written there at start, so that the
//                    test harness can stop exactly this process.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "scripted_commands.h"
#include "scripted_services.h"
#include "test_control.h"
#include "shell/application.h"

int main(int argc, char** argv) {
  bc::shell::RunOptions options;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") options.automation = true;

  if (const char* pid_file = std::getenv("BC_E2E_PID_FILE"); pid_file && *pid_file) {
    if (FILE* f = std::fopen(pid_file, "w")) {
      std::fprintf(f, "%ld\n", static_cast<long>(getpid()));
      std::fclose(f);
    }
  }
  static bc::e2e::ScriptedServices scripted;
  options.service_override = &scripted;
  options.commands = &bc::e2e::scripted_commands();
  options.on_started = [](bc::shell::ShellHost& host) {
    bc::e2e::install_control_on_signal(host);
  };
  bc::shell::run(options);
}
