// The updater as the main page calls it:
//   updater.check -> null, or the offer
//     {"rid": n, "version", "currentVersion", "date", "body", "rawJson"}
//     ("date" and "body", the release notes, may be null);
//   updater.download_and_install {"rid": n} -> null once installed; before
//     that the calling window gets "updater-progress" events
//     {"event": "Started", "total": bytes|null}, {"event": "Progress",
//     "chunk": bytes since the previous one}, {"event": "Finished"} (the
//     download is complete; verification and installation follow).
// The network work and the signature check run on worker threads; answers
// and events arrive on the main thread.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge_protocol.h"
#include "shell/shell_host.h"
#include "update/updater.h"

namespace bc::shell {

class UpdaterService {
 public:
  explicit UpdaterService(update::UpdaterConfig config) : config_(std::move(config)) {}

  void check(ServiceBackend::Reply reply);
  void download_and_install(ShellHost& host, std::string label, const JsonArgs& args,
                            ServiceBackend::Reply reply);

  // Runs f now, or once no installation is writing any more (a restart must
  // not start a half-written or still unverified executable).
  void when_idle(std::function<void()> f);

 private:
  void finished_install();

  update::UpdaterConfig config_;
  std::map<long long, update::Offer> offers_;
  long long next_rid_ = 1;
  int installing_ = 0;
  std::vector<std::function<void()>> waiting_;
};

// The built-in configuration for the running executable at `exe`.
update::UpdaterConfig builtin_updater_config(const std::string& exe);

}  // namespace bc::shell
