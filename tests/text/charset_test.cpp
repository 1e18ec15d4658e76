/*
 * Checks how code page 437 characters are turned into line-drawing keys, single ASCII characters,
 * and whole texts in ASCII or UTF-8.
 */
#include "text/charset.h"

#include <gtest/gtest.h>

#include "text/cp437.h"

namespace dialmap {
namespace {

// Every frame, shade and block glyph by the line-drawing key of its shape.
TEST(CharsetTest, FramesAndShadesHaveTheKeyOfTheirShape) {
  const std::pair<char, std::u32string> shapes[] = {
      {'q', U"─═"},      {'x', U"│║"},     {'l', U"┌╔╒╓"},   {'k', U"┐╗╕╖"},
      {'m', U"└╚╘╙"},    {'j', U"┘╝╛╜"},   {'t', U"├╠╞╟"},   {'u', U"┤╣╡╢"},
      {'w', U"┬╦╤╥"},    {'v', U"┴╩╧╨"},   {'n', U"┼╬╪╫"},   {'a', U"░▒▓"},
      {'0', U"█▄▌▐▀"},
  };
  int keyed = 0;
  for (const auto& [key, glyphs] : shapes) {
    for (char32_t glyph : glyphs) {
      const auto code = UnicodeToCp437(glyph);
      ASSERT_TRUE(code.has_value());
      EXPECT_EQ(LineDrawingKey(*code), key) << "U+" << std::hex << uint32_t(glyph);
    }
  }
  // The table holds 48 glyphs. Counting over all 256 codes also catches a key given to a character
  // outside the table, which the loop above cannot notice.
  for (int code = 0; code < 256; ++code) keyed += LineDrawingKey(static_cast<uint8_t>(code)) != 0;
  EXPECT_EQ(keyed, 48);  // 176 to 223: nothing else has a key
}

TEST(CharsetTest, AsciiFormsAndWholeTexts) {
  const std::pair<uint8_t, char> cases[] = {
      {'A', 'A'}, {'~', '~'},   {0, ' '},     {255, ' '},   {196, '-'}, {205, '-'},
      {186, '|'}, {201, '+'},   {197, '+'},   {176, ':'},   {219, '#'}, {130, '?'},
      {1, '?'},   {127, '?'},   {254, '?'},
  };
  for (auto [code, ascii] : cases) EXPECT_EQ(AsciiForm(code), ascii) << int(code);
  EXPECT_EQ(Cp437ToCharset("\xC9\xCD\xBB caf\x82", Charset::kAscii), "+-+ caf?");
  // The newline is converted to the glyph of code 10 like any other byte, so a caller that wants a
  // real line break has to add it after the conversion.
  EXPECT_EQ(Cp437ToCharset("\xC9\xCD\xBB caf\x82\n", Charset::kUtf8), "╔═╗ café◙");
}

}  // namespace
}  // namespace dialmap
