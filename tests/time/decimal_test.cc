#include "util/decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace bc {
namespace {

struct Case {
  double v;
  int decimals;
  const char* out;
};

TEST(FormatFixed, RoundsTheExactValueTiesToEven) {
  const Case cases[] = {
      {0.125, 2, "0.12"},   {0.375, 2, "0.38"},      {2.675, 2, "2.67"},  // 2.675 is stored below the tie
      {1.005, 2, "1.00"},   {20, 1, "20.0"},         {7.25, 1, "7.2"},   {7.5, 1, "7.5"},
      {0.05, 1, "0.1"},     {0.25, 1, "0.2"},        {0.5, 0, "0"},      {1.5, 0, "2"},
      {2.5, 0, "2"},        {1234.5, 2, "1234.50"},  {0.1 + 0.2, 2, "0.30"}, {1e-10, 2, "0.00"},
      {-12.5, 2, "-12.50"}, {-0.125, 2, "-0.12"},    {-0.005, 2, "-0.01"}, {-37.5, 2, "-37.50"},
      {-0.0, 2, "0.00"},    {-0.001, 2, "0.00"},     {-0.4, 0, "0"},     {0.0, 0, "0"},
      {1e21, 2, "1000000000000000000000.00"},        {123456789.125, 2, "123456789.12"},
      {3.0, -1, "3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_fixed(c.v, c.decimals), c.out) << c.v << " @" << c.decimals;
  }
}

TEST(RoundFixed, GivesTheNumberThatIsPrinted) {
  const struct {
    double v;
    double out;
  } cases[] = {
      {0.125, 0.12}, {2.675, 2.67}, {10.002777, 10.0}, {0.1 + 0.2, 0.3}, {-0.005, -0.01},
      {-0.001, 0.0}, {1e21, 1e21},  {1234.5, 1234.5},
  };
  for (const auto& c : cases) EXPECT_EQ(round_fixed(c.v, 2), c.out) << c.v;
  EXPECT_EQ(round_fixed(std::numeric_limits<double>::max(), 2), std::numeric_limits<double>::max());
  EXPECT_EQ(round_fixed(INFINITY, 2), INFINITY);
  EXPECT_TRUE(std::isnan(round_fixed(std::nan(""), 2)));
}

TEST(FormatFixed, LargestAndNonFiniteValues) {
  std::string big = format_fixed(std::numeric_limits<double>::max(), 2);
  EXPECT_EQ(big.size(), 309u + 3u);
  EXPECT_EQ(big.substr(0, 17), "17976931348623157");
  EXPECT_EQ(big.substr(big.size() - 3), ".00");
  EXPECT_EQ(format_fixed(-std::numeric_limits<double>::max(), 0).size(), 310u);
  EXPECT_EQ(format_fixed(std::nan(""), 2), "NaN");
  EXPECT_EQ(format_fixed(-std::nan(""), 2), "NaN");
  EXPECT_EQ(format_fixed(INFINITY, 2), "inf");
  EXPECT_EQ(format_fixed(-INFINITY, 1), "-inf");
}

TEST(FormatFixed, IgnoresTheProcessLocale) {
  std::string old = std::setlocale(LC_ALL, nullptr);
  const char* set = nullptr;
  for (const char* l : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if ((set = std::setlocale(LC_ALL, l))) break;
  }
  if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
  std::string s = format_fixed(1234.5, 2);
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(s, "1234.50");
}

}  // namespace
}  // namespace bc
