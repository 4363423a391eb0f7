#include "shell/font_families.h"

#include <array>
#include <memory>

#include "util/json.h"

namespace bc::shell {

namespace {

constexpr std::array<std::string_view, 6> kInterfaceFamilies = {
    "-apple-system", "BlinkMacSystemFont", "Segoe UI", "Roboto", "Helvetica", "Arial"};

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// Family names compare as the engine compares them: ASCII case folded.
bool same_name(const FcChar8* a, const FcChar8* b) { return FcStrCmpIgnoreCase(a, b) == 0; }

// Asks as the engine asks for a font of a family: a scalable font, after the
// user's configuration has been applied to the request. The engine takes the
// best match only when it carries the family asked for or one that the
// configuration made an equal of it; otherwise it moves on down the stack.
bool absent(std::string_view name, FcConfig* config) {
  Pattern want(FcPatternCreate());
  if (!want) return false;
  std::string family(name);
  const auto* asked = reinterpret_cast<const FcChar8*>(family.c_str());
  FcPatternAddBool(want.get(), FC_SCALABLE, FcTrue);
  if (!FcPatternAddString(want.get(), FC_FAMILY, asked)) return false;
  if (!FcConfigSubstitute(config, want.get(), FcMatchPattern)) return false;
  FcDefaultSubstitute(want.get());

  FcResult result;
  Pattern match(FcFontMatch(config, want.get(), &result));
  if (!match) return true;  // no font at all: every family is passed over

  FcChar8* got = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &got) == FcResultMatch; ++i) {
    if (same_name(got, asked)) return false;
    FcValue v;
    FcValueBinding binding;
    for (int j = 0; FcPatternGetWithBinding(want.get(), FC_FAMILY, j, &v, &binding) == FcResultMatch;
         ++j) {
      if (v.type != FcTypeString) continue;
      // The first family is the request after configuration, whatever its
      // binding; the rest count only when bound strong or same.
      if ((j == 0 || binding != FcValueBindingWeak) && same_name(got, v.u.s)) return false;
    }
  }
  return true;
}

}  // namespace

std::span<const std::string_view> interface_font_families() { return kInterfaceFamilies; }

std::vector<std::string> absent_font_families(std::span<const std::string_view> names,
                                              FcConfig* config) {
  std::vector<std::string> out;
  for (std::string_view n : names)
    if (absent(n, config)) out.emplace_back(n);
  return out;
}

std::string absent_fonts_script(const std::vector<std::string>& absent) {
  Json list = Json::array();
  for (const std::string& a : absent) list.push_back(a);
  return "Object.defineProperty(window, '__BC_ABSENT_FONTS__', {value: Object.freeze(" +
         dump_compact(list) + "), writable: false});";
}

}  // namespace bc::shell
