#include <gtest/gtest.h>

#include "commands/tags.h"
#include "commands/unicode_text.h"
#include "util/text.h"

namespace bc::commands {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(NormTags, Cases) {
  struct Case {
    std::string raw, want;
  };
  const Case cases[] = {
      {"#Work, work ,,##deep-focus,# x", "Work,deep-focus,x"},
      {"a#b", "a#b"},
      {"#,##,, #,", ""},
      {"", ""},
      // Length counts characters, not bytes.
      {repeat("a", 40) + "," + repeat("b", 41), repeat("a", 40)},
      {repeat("é", 40) + "," + repeat("ü", 41), repeat("é", 40)},
      // Unicode lower-case, first spelling wins; lower-casing is not folding.
      {"Ärger,ärger,ÄRGER", "Ärger"},
      {"ß,SS,ss", "ß,SS"},
      {"ΣΑΣ,σας", "ΣΑΣ"},
      // Unicode White_Space is trimmed, other invisible characters are not.
      {"\u00a0tag\u3000,\u2003other\u2028", "tag,other"},
      {"\u200btag", "\u200btag"},
      // Ten at most; a dropped duplicate does not use up a place.
      {"t1,t2,t3,t4,t5,t6,t7,t8,t9,t10,t11,t12", "t1,t2,t3,t4,t5,t6,t7,t8,t9,t10"},
      {"a,A,b,c,d,e,f,g,h,i,j,k", "a,b,c,d,e,f,g,h,i,j"},
      {"  #  ##x", "##x"},
  };
  for (const Case& c : cases) EXPECT_EQ(norm_tags(c.raw), c.want) << c.raw;
}

TEST(UnicodeText, TrimWhiteSpace) {
  const std::pair<std::string, std::string> cases[] = {
      {"  Deep work  ", "Deep work"}, {"\t\n\v\f\r x \u0085", "x"}, {"\u3000\u00a0", ""},
      {"", ""},                       {"\ufeffx", "\ufeffx"},       {"a \u2009 b", "a \u2009 b"},
      // Bytes that are not UTF-8 are kept as they are.
      {" \xff ", "\xff"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(trim_white_space(in), want) << in;
}

TEST(UnicodeText, LowerAndCount) {
  EXPECT_EQ(to_lower("ÄRGER \u0130"), "ärger i\u0307");
  EXPECT_EQ(scalar_count("aé€😀"), 4u);
}

}  // namespace
}  // namespace bc::commands
