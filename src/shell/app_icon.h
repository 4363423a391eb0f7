// The application's icon on its windows: the PNG sizes compiled into the
// executable (data/icons), so the build tree's program has it as well as
// the installed one, whatever icon theme the desktop has.
#pragma once

namespace bc::shell {

// Makes the icon the default of every window created afterwards. A missing
// or unreadable resource leaves the toolkit's generic icon and says so on
// standard error; it never stops the start-up.
void set_default_window_icon();

}  // namespace bc::shell
