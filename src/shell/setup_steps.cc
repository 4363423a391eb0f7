#include "shell/setup_steps.h"

#include "activity/sampler.h"
#include "platform/x11_front_app.h"
#include "platform/x11_idle.h"
#include "shell/notifier.h"
#include "shell/shortcut.h"
#include "shell/tray.h"

namespace bc::shell {

void start_sampler(ShellHost& host, const std::filesystem::path& db_path, Flag auto_tracking,
                   Flag domain_detail) {
  // get_idle_seconds reads the same screen-saver idle time, on the main thread.
  static platform::X11Idle main_thread_idle;
  if (!host.app().idle) host.app().idle = &main_thread_idle;
  activity::start_sampler(db_path.string(), std::move(auto_tracking), std::move(domain_detail), [] {
    return activity::SamplerProbes{std::make_unique<platform::X11FrontApp>(),
                                   std::make_unique<platform::X11Idle>(),
                                   std::make_unique<activity::SpawnChildRunner>()};
  });
}

void start_sync_loop(ShellHost& host, platform::HeadlessServices& services) {
  // The platform services own the background work that needs no window.
  services.start_background(host.app());
}

void register_shortcut(ShellHost& host) {
  grab_quick_timer_shortcut(host);
}

void create_tray(ShellHost& host) {
  setup_tray(host);
}

void start_title_ticker(ShellHost& host) {
  start_tray_title_ticker(host);
}

void ShellSetupSteps::start_sampler(const std::filesystem::path& db_path, Flag auto_tracking,
                                    Flag domain_detail) {
  shell::start_sampler(host_, db_path, std::move(auto_tracking), std::move(domain_detail));
}
void ShellSetupSteps::start_sync_loop(AppState&) { shell::start_sync_loop(host_, services_); }
void ShellSetupSteps::register_shortcut() { shell::register_shortcut(host_); }
void ShellSetupSteps::notify(const std::string& title, const std::string& body) {
  host_.notifier().notify(title, body);
}
void ShellSetupSteps::create_tray() { shell::create_tray(host_); }
void ShellSetupSteps::start_title_ticker() { shell::start_title_ticker(host_); }

}  // namespace bc::shell
