/*
 * Checks the drawing functions that work on video memory directly: writing text, building and
 * painting attributes, clearing the pane, and the adapter and blink calls. Drawing tests start
 * from a fresh headless program and read single cells back. Rows and columns count from 1, and the
 * buffer has 50 rows of 80 cells even when the mode shows fewer.
 */
#include "screen/primitives.h"

#include <gtest/gtest.h>

#include "support/headless_program.h"
#include "support/screen_text.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;
using testing::Row;
using testing::RowTrimmed;

TEST(WriteTextTest, WrapsIntoTheNextRowAndStaysInsideTheBuffer) {
  HeadlessProgram h;
  Program& p = h.program;
  // The generation tells whether anything was written at all, which comparing cells could miss.
  const uint64_t before = h.video().generation();
  WriteText(p, "", 3, 1, 0x1E);
  EXPECT_EQ(h.video().generation(), before);

  WriteText(p, std::string(85, 'x'), 3, 1, 0x1E);
  EXPECT_EQ(Row(h.video(), 3), std::string(80, 'x'));
  EXPECT_EQ(RowTrimmed(h.video(), 4), "xxxxx");
  EXPECT_EQ(h.video().At(4, 5).attr, 0x1E);
  EXPECT_EQ(h.video().At(4, 6).ch, ' ');

  // Rows beyond the text mode are still buffer; beyond row 50 nothing is
  // written, and positions before the buffer are skipped.
  WriteText(p, "abc", 50, 79, 0x07);
  // From column 79, b takes the last cell of the buffer and c falls beyond it.
  EXPECT_EQ(h.video().At(50, 80).ch, 'b');
  WriteText(p, "zz", 0, 80, 0x07);
  // Row 0, column 80 is the cell just before the buffer, so the first z is skipped and the second
  // lands here.
  EXPECT_EQ(h.video().At(1, 1).ch, 'z');
  WriteText(p, std::string(10000, 'q'), 1, 1, 0x07);
  EXPECT_EQ(h.video().At(50, 80).ch, 'q');
}

TEST(TextAttributeTest, Formula) {
  // The background gives the high hex digit and the foreground the low one. Foreground 17 is 1
  // with the top bit set, 0x81; background 25 loses its 16 and acts like 9.
  EXPECT_EQ(TextAttribute(15, 1), 0x1F);
  EXPECT_EQ(TextAttribute(8, 0), 0x08);
  EXPECT_EQ(TextAttribute(17, 0), 0x81);
  EXPECT_EQ(TextAttribute(7, 0), 0x07);
  EXPECT_EQ(TextAttribute(0, 7), 0x70);
  EXPECT_EQ(TextAttribute(14, 9), 0x9E);
  EXPECT_EQ(TextAttribute(14, 25), 0x9E);
}

TEST(PaintAttributesTest, ChangesOnlyAttributesOfTheRectangle) {
  HeadlessProgram h;
  WriteText(h.program, std::string(80, 'a'), 5, 1, 0x07);
  PaintAttributes(h.program, 5, 10, 5, 44, 0x70);
  int changed = 0;
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(h.video().At(5, col).ch, 'a');
    // The comparison adds 1 for each painted cell; columns 10 to 44, both ends included, make 35.
    changed += h.video().At(5, col).attr == 0x70;
  }
  EXPECT_EQ(changed, 35);
  PaintAttributes(h.program, 6, 10, 5, 44, 0x70);  // empty rectangle
  PaintAttributes(h.program, 5, 44, 5, 10, 0x70);
  EXPECT_EQ(h.video().At(6, 10).attr, 0x07);
}

TEST(ClearPaneTest, BlanksEveryRowOfTheModeAndResetsThePane) {
  HeadlessProgram h;
  // ClearPane takes the row count and the colours from the settings, here 50 rows and 7 on 1,
  // which is 0x17.
  h.program.settings = {14, 7, 1, 50};
  WriteText(h.program, std::string(4000, '#'), 1, 1, 0x00);
  h.program.pane = {20, 30};
  ClearPane(h.program);
  for (int row = 1; row <= 50; ++row) {
    EXPECT_EQ(Row(h.video(), row), std::string(80, ' '));
    EXPECT_EQ(h.video().At(row, 80).attr, 0x17);
  }
  EXPECT_EQ(h.program.pane.row, 1);
  EXPECT_EQ(h.program.pane.col, 1);
}

TEST(AdapterProbesTest, FollowTheDisplay) {
  HeadlessProgram h;
  h.headless.display.SetAdapters(true, false);
  // The probes answer -1 for yes and 0 for no, so a caller must not compare with 1.
  EXPECT_EQ(HasEGA(h.program), -1);
  EXPECT_EQ(HasVGA(h.program), 0);
  h.headless.display.SetAdapters(false, true);
  EXPECT_EQ(HasEGA(h.program), 0);
  EXPECT_EQ(HasVGA(h.program), -1);
  SetBlink(h.program, 1);
  EXPECT_TRUE(h.video().blink());
  SetBlink(h.program, 0);
  EXPECT_FALSE(h.video().blink());
}

}  // namespace
}  // namespace dialmap
