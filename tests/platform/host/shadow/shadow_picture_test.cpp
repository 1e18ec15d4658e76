// The session's screen in the menu's video memory: code page 437 cells in
// the nearest DOS colours, and the cursor.
#include "platform/host/shadow/shadow_picture.h"

#include <gtest/gtest.h>

#include "platform/host/shadow/shadow_engine.h"

namespace dialmap {
namespace {

ShadowColor Indexed(uint8_t index) { return {ShadowColor::Kind::kIndexed, index}; }
// The index stays 0 here, because the fields are filled by position: kind, index, then red, green
// and blue.
ShadowColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return {ShadowColor::Kind::kRgb, 0, r, g, b}; }

TEST(ShadowPictureTest, NearestDosColor) {
  const struct {
    ShadowColor color;
    int dos;
  } kCases[] = {
      {ShadowColor{}, 9},         {Indexed(0), 0},          {Indexed(1), 4},
      {Indexed(3), 6},            {Indexed(4), 1},          {Indexed(6), 3},
      {Indexed(9), 12},           {Indexed(12), 9},         {Indexed(15), 15},
      {Indexed(196), 4},          {Indexed(21), 1},         {Indexed(232), 0},
      {Indexed(250), 7},          {Indexed(203), 12},       {Rgb(170, 85, 0), 6},     {Rgb(250, 250, 240), 15},
      {Rgb(0, 0, 150), 1},        {Rgb(90, 90, 90), 8},     {Rgb(200, 40, 200), 5},
  };
  for (const auto& test : kCases) {
    // The 9 passed in is the answer for a default colour, as the first case shows. Indexed colours
    // below 16 swap the red and blue bits: 1 becomes 4, 3 becomes 6, and 9 becomes 12 with its
    // intensity bit kept.
    EXPECT_EQ(NearestDosColor(test.color, 9), test.dos)
        << int(test.color.kind) << " " << int(test.color.index) << " " << int(test.color.r);
  }
}

TEST(ShadowPictureTest, CellsAndCursor) {
  // Larger than the text mode both ways, so the copy has rows and columns to leave out.
  ShadowEngine shadow(30, 100);
  shadow.Feed(
      "\x1b[31;44mR\x1b[0;1;32mG\x1b[0;7;33mY\x1b[0;105mB\x1b[0;8;31mh\x1b[m\xc3\xa9\xe2\x94\x80"
      "\xe6\xbc\xa2\xe2\x82\xac");
  // The z lands in column 81, past the 80 copied. The cursor is moved last, since writing text
  // would move it again.
  shadow.Feed("\x1b[25;79Hxyz\x1b[?25l\x1b[4 q\x1b[30;90H");
  VideoMemory video;
  video.SetTextMode(25);
  CopyShadowToVideo(shadow, video);
  // The high half of each attribute is the background. R is red 4 on blue 1, so 0x14; bold lifts
  // green 2 to 0x0a; reverse turns 6 on 0 into 0x60; conceal paints h in its background. The wide
  // character gives a question mark and a blank for its right half.
  const Cell kRow[] = {{'R', 0x14}, {'G', 0x0a}, {'Y', 0x60}, {'B', 0xd7}, {'h', 0x00},
                       {0x82, 0x07}, {0xc4, 0x07}, {'?', 0x07}, {' ', 0x07}, {'?', 0x07},
                       {' ', 0x07}};
  for (int col = 0; col < 11; ++col) EXPECT_EQ(video.At(1, col + 1), kRow[col]) << col;
  EXPECT_EQ(video.Text(25, 79, 2), "xy");
  EXPECT_EQ(video.At(26, 1), Cell{});  // rows past the text mode stay as they were
  EXPECT_EQ(video.cursor().row, 30);
  // Column 90 is held to 80, while row 30 is kept although the text mode has 25 rows.
  EXPECT_EQ(video.cursor().col, 80);
  EXPECT_FALSE(video.cursor().visible);
  EXPECT_EQ(video.cursor().start_line, 6);
}

}  // namespace
}  // namespace dialmap
