// Where the setup hook reaches the subsystems that start with the
// application: the activity sampler, the background sync loop, the global
// shortcut, the tray item and its title ticker. Each function is called once,
// on the main thread, in this order; each throws Error when its step fails
// (fatal, except for the shortcut, whose failure start-up reports and
// survives). Fill a body in when its subsystem lands.
#pragma once
#include <filesystem>

#include "app/app_state.h"
#include "platform/services.h"
#include "shell/setup_hook.h"
#include "shell/shell_host.h"

namespace bc::shell {

// Its own connection to db_path; reads both switches on every tick.
void start_sampler(ShellHost& host, const std::filesystem::path& db_path, Flag auto_tracking,
                   Flag domain_detail);
// Called after Db is registered.
void start_sync_loop(ShellHost& host, platform::HeadlessServices& services);
// Super+Alt+T; throws Error with the reason when the key is taken.
void register_shortcut(ShellHost& host);
void create_tray(ShellHost& host);
void start_title_ticker(ShellHost& host);

// The setup hook's view of the steps above.
class ShellSetupSteps final : public SetupSteps {
 public:
  ShellSetupSteps(ShellHost& host, platform::HeadlessServices& services)
      : host_(host), services_(services) {}
  void start_sampler(const std::filesystem::path& db_path, Flag auto_tracking,
                     Flag domain_detail) override;
  void start_sync_loop(AppState& app) override;
  void register_shortcut() override;
  void notify(const std::string& title, const std::string& body) override;
  void create_tray() override;
  void start_title_ticker() override;

 private:
  ShellHost& host_;
  platform::HeadlessServices& services_;
};

}  // namespace bc::shell
