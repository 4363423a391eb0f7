// The quick-timer shortcut Super+Alt+T as a passive key grab on the X root
// window, handled on the main loop.
#pragma once
#include "shell/shell_host.h"

namespace bc::shell {

// Grabs the key with every NumLock/CapsLock state. Each press starts or
// stops the timer once, however long the keys are held. Throws Error with
// the reason when the combination cannot be had (another program holds it,
// no X display).
void grab_quick_timer_shortcut(ShellHost& host);

}  // namespace bc::shell
