// The end-to-end executable's stand-ins for the services that reach outside
// the application. Each reads the test run's environment at the moment of the
// call, so a test can change the answer files between two calls:
//   BC_E2E_OPEN_PATH       path the open-file dialog answers; unset or empty: cancelled
//   BC_E2E_SAVE_PATH       path the save dialog answers; unset or empty: cancelled
//   BC_E2E_MESSAGE_ANSWER  "false": message boxes answer Cancel / No; else OK / Yes
//   BC_E2E_DIALOG_FILE     JSON object {"open": path|null, "save": path|null,
//                          "message": bool}; a key present there wins over
//                          the variable above it
//   BC_E2E_DIALOG_LOG      every dialog request appended as a JSON line
//                          {"op": ..., "window": ..., "args": {...}}
//   BC_E2E_NOTIFY_PERMISSION  "denied": notifications are not permitted; else granted
//   BC_E2E_NOTIFY_LOG      every posted notification appended as a JSON line
//                          {"title": ..., "body": ...}
//   BC_E2E_UPDATE_FILE     JSON object read at each updater call:
//                          "check": the check's answer as the page gets it
//                          (null or missing: no newer version);
//                          "check_error": text the check fails with;
//                          "install": {"total": bytes|null, "chunks": [bytes...],
//                                      "error": text|null}
// Download and install sends the calling window "updater-progress" events
// {"event": "Started", "total": n|null}, {"event": "Progress", "chunk": n},
// {"event": "Finished"}, then answers null or fails with install.error.
// When the real updater lands, its progress protocol replaces this one here.
#pragma once
#include "shell/service_override.h"

namespace bc::e2e {

class ScriptedServices final : public shell::ServiceOverride {
 public:
  bool call(shell::ShellHost& host, std::string_view label, std::string_view op,
            const JsonArgs& args, const shell::ServiceBackend::Reply& reply) override;
};

}  // namespace bc::e2e
