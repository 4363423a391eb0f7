// Which named families of the interface's font stacks this machine cannot
// give. The engine looks a family up again for every size and weight a page
// uses, and a family that is not there costs a slow alias check each time;
// the pages leave the absent ones out of their stacks at start, which picks
// the same fonts (an absent family is passed over either way).
#pragma once
#include <fontconfig/fontconfig.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bc::shell {

// The named (non-generic) families of the interface's stacks other than its
// own web font; kept equal to the design tokens by a test.
std::span<const std::string_view> interface_font_families();

// The names, in order, for which `config` (nullptr: the current one) has no
// font: the best match carries neither the name nor a family that the
// configuration binds to it as a strong or same alias. A name it cannot
// judge is kept out of the answer.
std::vector<std::string> absent_font_families(std::span<const std::string_view> names,
                                              FcConfig* config = nullptr);

// The script line that gives a page its absent families as
// window.__BC_ABSENT_FONTS__, a frozen array of strings.
std::string absent_fonts_script(const std::vector<std::string>& absent);

}  // namespace bc::shell
