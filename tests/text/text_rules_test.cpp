/*
 * Checks the decimal form of numbers, capital letters in code page 437, and trimming.
 */
#include "text/text_rules.h"

#include <gtest/gtest.h>

namespace dialmap {
namespace {

TEST(DecimalFormTest, BlankOrMinusThenDigits) {
  EXPECT_EQ(DecimalForm(201), " 201");
  EXPECT_EQ(DecimalForm(0), " 0");
  EXPECT_EQ(DecimalForm(-5), "-5");
  EXPECT_EQ(DecimalDigits(818), "818");
}

TEST(UpperCaseTest, AsciiAndTheSevenCodePageLetters) {
  EXPECT_EQ(UpperCase("van Nuys 3-x_"), "VAN NUYS 3-X_");
  // The two strings pair up by position: \x84 becomes \x8E, \x94 becomes \x99.
  const std::string small = "\x84\x94\x81\x82\xA4\x86\x87";
  const std::string capital = "\x8E\x99\x9A\x90\xA5\x8F\x80";
  EXPECT_EQ(UpperCase(small), capital);
  EXPECT_EQ(UpperCase(capital), capital);
  // Other accented letters have no capital in the program's rule.
  EXPECT_EQ(UpperCase("\xA0\x85"), "\xA0\x85");
  // The brace and the backquote are the direct neighbours of z and a, so a range one too wide
  // would change them.
  EXPECT_EQ(UpperCase("{}`~"), "{}`~");
}

TEST(TrimTest, OnlyTheBlankIsRemoved) {
  EXPECT_EQ(Trim("  818  "), "818");
  EXPECT_EQ(TrimLeft("  818  "), "818  ");
  EXPECT_EQ(TrimRight("  818  "), "  818");
  EXPECT_EQ(Trim("\t818\t"), "\t818\t");
  // The length is given because the literal would otherwise end at its first zero byte.
  EXPECT_EQ(Trim(std::string("\0a\0", 3)), std::string("\0a\0", 3));
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(Trim(""), "");
}

}  // namespace
}  // namespace dialmap
