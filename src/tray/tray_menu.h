// The tray item's ids and texts, and what each menu entry does.
#pragma once
#include <string_view>

namespace bc::tray {

inline constexpr std::string_view kTrayId = "bc_tray";
inline constexpr std::string_view kToggleId = "bc_toggle";
inline constexpr std::string_view kOpenId = "bc_open";
inline constexpr std::string_view kQuitId = "bc_quit";

inline constexpr std::string_view kTooltip = "Brindlecove";
inline constexpr std::string_view kToggleText = "Start / Stop timer";
inline constexpr std::string_view kOpenText = "Open Brindlecove";
inline constexpr std::string_view kQuitText = "Quit Brindlecove";

enum class MenuAction { None, ToggleTimer, ShowMain, Quit };

// bc_toggle -> ToggleTimer, bc_open -> ShowMain, bc_quit -> Quit, else None.
MenuAction menu_action(std::string_view id);

}  // namespace bc::tray
