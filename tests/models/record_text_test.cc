// The direct record writer against the JSON library's writer: same bytes for
// every record, including damaged text and odd numbers.
#include "models/record_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "models/record_json.h"

namespace bc {
namespace {

std::string library_text(std::string_view s) { return dump_compact(Json(std::string(s))); }
std::string library_number(double v) { return dump_compact(Json(v)); }

std::string direct_text(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

std::string direct_number(double v) {
  std::string out;
  append_json_number(out, v);
  return out;
}

TEST(RecordText, TrickyTexts) {
  struct Case {
    std::string in;
    std::string want;  // the text between the quotes
  };
  const Case cases[] = {
      {"", ""},
      {"plain / slash", "plain / slash"},
      {"\"q\" \\b", "\\\"q\\\" \\\\b"},
      {"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
      {std::string("\x00\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
      {"\x7f", "\x7f"},                                        // DEL stays raw
      {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\x80", "\xEF\xBF\xBD"},                                // lone continuation
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                // overlong lead: each byte
      {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong 3-byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
      {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},                    // cut short, then ASCII
      {"\xE2\x82\"", "\xEF\xBF\xBD\\\""},                      // cut short, then a quote
      {"\xE2\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},                        // cut short at the end
      {"a\xF5\xFF", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC3\xA9\xC3", "\xC3\xA9\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(direct_text(c.in), "\"" + c.want + "\"") << testing::PrintToString(c.in);
    EXPECT_EQ(direct_text(c.in), library_text(c.in)) << testing::PrintToString(c.in);
  }
}

TEST(RecordText, TrickyNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    const char* want;
  };
  const Case cases[] = {
      {75.0, "75.0"},     {0.1, "0.1"},       {-0.0, "-0.0"},  {1e20, "1e+20"},
      {1e21, "1e+21"},    {1e-5, "1e-05"},    {1e-4, "0.0001"}, {12.5, "12.5"},
      {123456789.0, "123456789.0"}, {1e15, "1e+15"}, {2.0 / 3, "0.6666666666666666"},
      {inf, "null"},      {-inf, "null"},     {std::nan(""), "null"},
      {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(direct_number(c.in), c.want) << c.in;
    EXPECT_EQ(direct_number(c.in), library_number(c.in)) << c.in;
  }
}

// Random texts weighted towards what goes wrong: escapes, control bytes,
// high bytes alone or in cut, overlong or out-of-range sequences.
class Gen {
 public:
  explicit Gen(uint32_t seed) : rng_(seed) {}

  std::string text() {
    std::string s;
    size_t n = pick(0, 24);
    for (size_t i = 0; i < n; ++i) {
      switch (pick(0, 7)) {
        case 0: s += static_cast<char>(pick(0x20, 0x7E)); break;
        case 1: s += static_cast<char>(pick(0x00, 0x1F)); break;
        case 2: s += "\"\\/\x7f"[pick(0, 3)]; break;
        case 3: s += static_cast<char>(pick(0x80, 0xFF)); break;
        case 4: s += lead_and_tail(); break;
        default: s += "abc "[pick(0, 3)]; break;
      }
    }
    return s;
  }

  OptText opt_text() { return pick(0, 3) == 0 ? OptText() : OptText(text()); }

  double number() {
    switch (pick(0, 5)) {
      case 0: {
        uint64_t bits = rng_() | (uint64_t(rng_()) << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;  // any double, NaN and infinities included
      }
      case 1: return static_cast<double>(pick(0, 100000)) / 100.0;
      case 2: return static_cast<double>(pick(0, 1000));
      case 3: return std::pow(10.0, static_cast<double>(pick(0, 60)) - 30.0);
      case 4: return -static_cast<double>(pick(0, 1 << 30)) / 7.0;
      default: return std::numeric_limits<double>::infinity();
    }
  }

  OptNum opt_number() { return pick(0, 3) == 0 ? OptNum() : OptNum(number()); }
  bool flag() { return pick(0, 1) == 1; }

 private:
  size_t pick(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng_); }

  // A lead byte (valid or not) and up to three bytes around the
  // continuation range, so cut and out-of-range sequences come up often.
  std::string lead_and_tail() {
    std::string s(1, static_cast<char>(pick(0xC0, 0xFF)));
    size_t tail = pick(0, 3);
    for (size_t i = 0; i < tail; ++i) s += static_cast<char>(pick(0x70, 0xC5));
    return s;
  }

  std::mt19937 rng_;
};

template <class R>
void expect_same(const R& r) {
  EXPECT_EQ(json_text(r), dump_compact(Json(r)));
}

TEST(RecordText, RandomRecordsMatchTheLibraryWriter) {
  Gen g(20240611);
  std::vector<TimeEntry> entries;
  std::vector<Project> projects;
  std::vector<ActivitySegment> segments;
  std::vector<AssignmentRule> rules;
  for (int i = 0; i < 20000; ++i) {
    entries.push_back({g.text(), g.opt_text(), g.text(), g.text(), g.opt_text(), g.flag(),
                       g.text(), g.text()});
    projects.push_back({g.text(), g.text(), g.opt_text(), g.text(), g.opt_number(),
                        g.opt_number(), g.opt_text(), g.flag(), g.text()});
    segments.push_back({g.text(), g.text(), g.opt_text(), g.text(), g.text(), g.text()});
    rules.push_back({g.text(), g.text(), g.text(), g.text(), g.text()});
    expect_same(entries.back());
    expect_same(projects.back());
    expect_same(segments.back());
    expect_same(rules.back());
    if (testing::Test::HasFailure()) return;  // one case tells enough
  }
  expect_same(entries);
  expect_same(projects);
  expect_same(segments);
  expect_same(rules);
  expect_same(std::vector<TimeEntry>{});
}

// Every one- to four-byte sequence over the bytes that decide validity.
TEST(RecordText, AllShortByteSequencesMatchTheLibraryWriter) {
  const unsigned char probe[] = {0x00, 0x1F, 0x22, 0x41, 0x5C, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  const size_t n = sizeof probe;
  std::string s;
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b <= n; ++b)
      for (size_t c = 0; c <= n; ++c)
        for (size_t d = 0; d <= n; ++d) {
          if ((b == n && c < n) || (c == n && d < n)) continue;  // counted once
          s.assign(1, static_cast<char>(probe[a]));
          if (b < n) s += static_cast<char>(probe[b]);
          if (b < n && c < n) s += static_cast<char>(probe[c]);
          if (b < n && c < n && d < n) s += static_cast<char>(probe[d]);
          ASSERT_EQ(direct_text(s), library_text(s)) << testing::PrintToString(s);
        }
}

}  // namespace
}  // namespace bc
