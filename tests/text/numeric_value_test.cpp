/*
 * Checks reading a number from the start of a text, limiting it to 16 bits, and rounding.
 * NumericValue skips leading white space, stops at the first character that no longer fits, and
 * gives 0 when no number is there.
 */
#include "text/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dialmap {
namespace {

struct ValueCase {
  std::string text;
  double value;
};

TEST(NumericValueTest, ReadsTheNumberATextBeginsWith) {
  // An exponent counts only with digits behind it, so 1E+ is 1. &H332 is 3*256 + 3*16 + 2 = 818,
  // and &18 is octal, stops at the 8 and gives 1.
  const ValueCase cases[] = {
      {"555-1234", 555},   {"VAN NUYS", 0},     {"", 0},           {"   818", 818},
      {"\t\n 42x", 42},    {"818.4", 818.4},    {"-12", -12},      {"+7", 7},
      {".5", 0.5},         {"5.", 5},           {"-", 0},          {".", 0},
      {"1E3", 1000},       {"1e3", 1000},       {"2D2", 200},      {"2d-1", 0.2},
      {"1E", 1},           {"1E+", 1},          {"3E+2x", 300},    {"0818", 818},
      {"&H1F", 31},        {"&h332", 818},      {"&O17", 15},      {"&Q17", 15},
      {"&17", 15},         {"&18", 1},          {"&B101", 5},      {"&b2", 0},
      {"&", 0},            {"&Hx", 0},          {"12 34", 12},     {"- 5", 0},
      {"81x", 81},         {"1,000", 1},        {"\x01" "5", 0},   {"  -0.5e1", -5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NumericValueTest, HugeNumbersStayDefined) {
  EXPECT_TRUE(std::isinf(NumericValue("1E99999999999999999999")));
  EXPECT_EQ(NumericValue("1E-99999999999"), 0.0);
  EXPECT_TRUE(std::isinf(NumericValue("&H" + std::string(400, 'F'))));
  EXPECT_GT(NumericValue(std::string(400, '9')), 1e300);
  // Values out of range stop at the nearest 16-bit limit instead of wrapping.
  EXPECT_EQ(IntegerValue("8185551234"), 32767);
  EXPECT_EQ(IntegerValue("-99999"), -32768);
  EXPECT_EQ(IntegerValue("1E400"), 32767);
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {
      {2.5, 2}, {3.5, 4}, {818.5, 818}, {201.5, 202}, {-2.5, -2}, {-3.5, -4},
      {0.49, 0}, {0.51, 1}, {7, 7}, {-0.5, 0}, {12.5, 12},
  };
  for (auto [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
  EXPECT_EQ(RoundToInt16(32766.5), 32766);
  // The even neighbour would be 32768, which does not fit, so the limit applies.
  EXPECT_EQ(RoundToInt16(32767.5), 32767);
}

}  // namespace
}  // namespace dialmap
