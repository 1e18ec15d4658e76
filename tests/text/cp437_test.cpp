/*
 * Checks the code page 437 and UTF-8 conversions against fixed characters and bytes. The first two
 * tests take single characters: a sample of known glyphs, then a round trip over the codes from 1
 * to 255. The other two convert whole text, decode UTF-8 that is sound, cut off or malformed, and
 * encode code points at the borders of the valid ranges.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace dialmap {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0, U' '},    {1, U'☺'},    {24, U'↑'},   {25, U'↓'},   {26, U'→'},   {27, U'←'},
      {30, U'▲'},   {65, U'A'},   {127, U'⌂'},  {128, U'Ç'},  {130, U'é'},  {164, U'ñ'},
      {176, U'░'},  {179, U'│'},  {186, U'║'},  {196, U'─'},  {201, U'╔'},  {205, U'═'},
      {219, U'█'},  {223, U'▀'},  {224, U'α'},  {254, U'■'},  {255, U'\u00A0'},
  };
  for (auto [code, ch] : cases) EXPECT_EQ(Cp437ToUnicode(code), ch) << int(code);
}

TEST(Cp437Test, EveryCodeHasADistinctGlyphThatMapsBack) {
  std::set<char32_t> seen;
  // Code 0 is left out: it shows as a blank, as code 32 does, so the second insertion would fail.
  // The counter is an int because a uint8_t wraps at 255 and the loop would not end.
  for (int code = 1; code < 256; ++code) {
    const char32_t ch = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(seen.insert(ch).second) << code;
    // Control codes come back as themselves from their ASCII form; their
    // glyphs map back too.
    EXPECT_EQ(UnicodeToCp437(ch), code) << code;
  }
  EXPECT_EQ(UnicodeToCp437(U'\t'), 9);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'ł'), std::nullopt);
}

TEST(Cp437Test, Utf8EncodingAndDecoding) {
  EXPECT_EQ(Cp437ToUtf8("A\xC9\xCD\x82"), "A╔═é");
  // Characters of 2, 3 and 4 bytes, so they start at offsets 0, 2 and 5.
  const std::string glyphs = "é╔😀";
  auto e = DecodeUtf8(glyphs);
  EXPECT_EQ(e.ch, U'é');
  EXPECT_EQ(e.used, 2u);
  auto box = DecodeUtf8(std::string_view(glyphs).substr(2));
  EXPECT_EQ(box.ch, U'╔');
  EXPECT_EQ(box.used, 3u);
  auto emoji = DecodeUtf8(std::string_view(glyphs).substr(5));
  EXPECT_EQ(emoji.ch, U'😀');
  EXPECT_EQ(emoji.used, 4u);
  EXPECT_EQ(DecodeUtf8("\xE2\x95").used, 0u);  // incomplete: wait for more
  // Split in two because A is a hex digit and would otherwise join the escape.
  EXPECT_EQ(DecodeUtf8("\xE2" "A").used, 1u);   // malformed: skip the lead
  EXPECT_FALSE(DecodeUtf8("\xFF").ch.has_value());
  EXPECT_EQ(DecodeUtf8("\xFF").used, 1u);
  EXPECT_EQ(DecodeUtf8("\x80").used, 1u);
}

// What is written is well-formed whatever the code point: one outside
// Unicode or a surrogate comes out as U+FFFD.
TEST(Cp437Test, Utf8WrittenIsWellFormed) {
  const struct {
    char32_t ch;
    const char* bytes;
  } cases[] = {
      {U'\x7F', "\x7F"},           {U'\x80', "\xC2\x80"},        {U'\xD7FF', "\xED\x9F\xBF"},
      {0xD800, "\xEF\xBF\xBD"},     {0xDFFF, "\xEF\xBF\xBD"},     {U'\xE000', "\xEE\x80\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"}, {0x110000, "\xEF\xBF\xBD"}, {0x7FFFFFFF, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, since the call appends.
    std::string out;
    AppendUtf8(c.ch, out);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.ch);
  }
}

}  // namespace
}  // namespace dialmap
