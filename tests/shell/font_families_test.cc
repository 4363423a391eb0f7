#include "shell/font_families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell/asset_map.h"

namespace bc::shell {
namespace {

struct ConfigFree {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// Any family that an installed scalable font carries.
std::string installed_family() {
  FcPattern* p = FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, nullptr);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fs = FcFontList(nullptr, p, os);
  std::string family;
  FcChar8* s = nullptr;
  if (fs && fs->nfont > 0 && FcPatternGetString(fs->fonts[0], FC_FAMILY, 0, &s) == FcResultMatch)
    family = reinterpret_cast<const char*>(s);
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return family;
}

// The system's configuration plus aliases of our own for `target`: one per
// kind of binding, and one that puts the target before the name.
std::unique_ptr<FcConfig, ConfigFree> config_with_aliases(const std::string& target) {
  std::string xml =
      "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
      "<fontconfig><include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
      "<alias binding=\"same\"><family>Bc Same Alias</family><accept><family>" + target +
      "</family></accept></alias>"
      "<alias binding=\"strong\"><family>Bc Strong Alias</family><accept><family>" + target +
      "</family></accept></alias>"
      "<alias><family>Bc Weak Alias</family><accept><family>" + target +
      "</family></accept></alias>"
      "<alias><family>Bc Preferred</family><prefer><family>" + target +
      "</family></prefer></alias>"
      "</fontconfig>";
  std::unique_ptr<FcConfig, ConfigFree> c(FcConfigCreate());
  if (!FcConfigParseAndLoadFromMemory(c.get(), reinterpret_cast<const FcChar8*>(xml.c_str()),
                                      FcTrue) ||
      !FcConfigBuildFonts(c.get()))
    return nullptr;
  return c;
}

TEST(FontFamilies, AFamilyCountsAsPresentOnlyWhenTheEngineWouldTakeIt) {
  std::string target = installed_family();
  ASSERT_FALSE(target.empty()) << "no scalable font is installed";
  auto config = config_with_aliases(target);
  ASSERT_NE(config, nullptr);
  std::string upper = target;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);

  const struct {
    std::string name;
    bool absent;
  } cases[] = {
      {target, false},
      {upper, false},                       // names compare case-insensitively
      {"Bc Same Alias", false},             // a metric alias stands for it
      {"Bc Strong Alias", false},
      {"Bc Weak Alias", true},              // a weak alias is only a fallback
      {"Bc Preferred", false},              // the configuration asks for the target first
      {"Bc No Font Has This Name", true},   // the best match is some other family
  };
  std::vector<std::string_view> names;
  for (const auto& c : cases) names.push_back(c.name);
  std::vector<std::string> absent = absent_font_families(names, config.get());
  for (const auto& c : cases) {
    bool found = std::find(absent.begin(), absent.end(), c.name) != absent.end();
    EXPECT_EQ(found, c.absent) << c.name;
  }
  // In the order asked.
  EXPECT_EQ(absent, (std::vector<std::string>{"Bc Weak Alias", "Bc No Font Has This Name"}));
}

TEST(FontFamilies, TheShellKnowsEveryNamedFamilyOfTheShippedStacks) {
  // The built style sheet, as the pages get it.
  AssetTable t = embedded_assets();
  std::string css;
  for (size_t i = 0; i < t.count; ++i)
    if (content_type_for(t.entries[i].path) == "text/css") css += decode_asset(t.entries[i]);
  std::regex stack("--font-(?:body|display):([^;}]*)");
  std::set<std::string> named;
  size_t stacks = 0;
  for (auto it = std::sregex_iterator(css.begin(), css.end(), stack); it != std::sregex_iterator();
       ++it, ++stacks) {
    std::string list = (*it)[1];
    std::regex entry("\\s*(\"[^\"]*\"|'[^']*'|[^,]+?)\\s*(?:,|$)");
    for (auto e = std::sregex_iterator(list.begin(), list.end(), entry);
         e != std::sregex_iterator(); ++e) {
      std::string name = (*e)[1];
      if (name.size() >= 2 && (name[0] == '"' || name[0] == '\'')) name = name.substr(1, name.size() - 2);
      if (!name.empty()) named.insert(name);
    }
  }
  ASSERT_EQ(stacks, 2u) << "both stacks are in the built style sheet";

  const std::set<std::string> generic = {"serif", "sans-serif", "monospace", "cursive",
                                         "fantasy", "system-ui"};
  std::set<std::string> known;
  for (std::string_view f : interface_font_families()) known.emplace(f);
  for (const std::string& n : named) {
    if (generic.count(n) || n == "Bricolage Grotesque Variable") continue;  // our own web font
    EXPECT_TRUE(known.count(n)) << n << " is in a stack but the shell never asks for it";
  }
  for (const std::string& k : known) EXPECT_TRUE(named.count(k)) << k << " is in no stack";
}

TEST(FontFamilies, TheScriptGivesThePageAFrozenList) {
  EXPECT_EQ(absent_fonts_script({}),
            "Object.defineProperty(window, '__BC_ABSENT_FONTS__', {value: Object.freeze([]), "
            "writable: false});");
  EXPECT_EQ(absent_fonts_script({"-apple-system", "Segoe UI", "a\"b"}),
            "Object.defineProperty(window, '__BC_ABSENT_FONTS__', {value: "
            "Object.freeze([\"-apple-system\",\"Segoe UI\",\"a\\\"b\"]), writable: false});");
}

}  // namespace
}  // namespace bc::shell
