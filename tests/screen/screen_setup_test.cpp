/*
 * Follows one run from PrepareScreen to ExitProgram and checks that the text, colours, row count
 * and cursor found at the start come back. PrepareScreen has to run before anything is drawn,
 * since it saves what the exit restores.
 */
#include "screen/screen_setup.h"

#include <gtest/gtest.h>

#include "screen/primitives.h"
#include "support/headless_program.h"
#include "support/screen_text.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;
using testing::RowTrimmed;

TEST(ScreenSetupTest, PrepareThenExitGivesTheEarlierScreenBack) {
  HeadlessProgram h;
  Program& p = h.program;
  p.settings.rows = 43;
  WriteText(p, "shell prompt $", 1, 1, 0x07);
  WriteText(p, "row 30 is not kept", 30, 1, 0x07);
  h.video().PlaceCursor(1, 15);
  p.pane = {9, 9};

  PrepareScreen(p);
  EXPECT_EQ(h.video().rows(), 43);
  EXPECT_FALSE(h.video().blink());
  EXPECT_EQ(p.pane.row, 1);
  EXPECT_EQ(p.pane.col, 1);
  EXPECT_EQ(RowTrimmed(h.video(), 1), "shell prompt $");  // not cleared

  ClearPane(p);
  WriteText(p, "program output", 1, 1, 0x1E);
  h.video().PlaceCursor(20, 20);
  h.video().ShowCursor(false);
  // Here the exit throws RunFinished rather than ending the process, so the restored screen can
  // still be examined.
  EXPECT_THROW(ExitProgram(p), RunFinished);
  EXPECT_EQ(h.video().rows(), 25);
  EXPECT_EQ(RowTrimmed(h.video(), 1), "shell prompt $");
  EXPECT_EQ(h.video().At(1, 1).attr, 0x07);
  EXPECT_EQ(h.video().cursor().row, 1);
  EXPECT_EQ(h.video().cursor().col, 15);
  EXPECT_TRUE(h.video().cursor().visible);

  // Restoring twice gives the same screen twice.
  WriteText(p, "again", 1, 1, 0x1E);
  // The saved screen must outlast the first restore for this to work.
  RestoreScreen(p);
  EXPECT_EQ(RowTrimmed(h.video(), 1), "shell prompt $");
}

}  // namespace
}  // namespace dialmap
