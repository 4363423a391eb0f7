#include "tray/tray_menu.h"

namespace bc::tray {

MenuAction menu_action(std::string_view id) {
  if (id == kToggleId) return MenuAction::ToggleTimer;
  if (id == kOpenId) return MenuAction::ShowMain;
  if (id == kQuitId) return MenuAction::Quit;
  return MenuAction::None;
}

}  // namespace bc::tray
