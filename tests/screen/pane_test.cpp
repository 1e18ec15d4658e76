/*
 * Drives paged output: PrintNormal moves the pane down as it writes, and a full page or a call of
 * PagePrompt shows a prompt in row 25 and waits for a key, where P leads on to the choice of a
 * printer port. The fixture's wait hook records row 25 at each wait, so a test can check prompts
 * that later output has replaced.
 */
#include "screen/pane.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/keys.h"
#include "screen/primitives.h"
#include "support/headless_program.h"
#include "support/screen_text.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;
using testing::RowTrimmed;
using testing::TextAt;

const std::string kPrompt = "Press [P] to print page, any other key to continue";
// The blanks pad this line to the 50 characters of kPrompt. Both are shown from column 16, so the
// choice covers the whole prompt.
const std::string kChoice = "         Choose [1] - LPT1 or [2] - LPT2          ";

class PaneTest : public ::testing::Test {
 protected:
  PaneTest() {
    ClearPane(p);
    h.keys().OnWait([this] { last_row_at_waits.push_back(RowTrimmed(h.video(), 25)); });
  }
  HeadlessProgram h;
  Program& p = h.program;
  std::vector<std::string> last_row_at_waits;
};

TEST_F(PaneTest, TwentyThreeLinesFillAPage) {
  h.keys().Type("x");
  for (int i = 1; i <= 24; ++i) PrintNormal(p, "line " + std::to_string(i), line_mode::kEndLine);
  ASSERT_EQ(last_row_at_waits.size(), 1u);
  EXPECT_EQ(last_row_at_waits[0], std::string(15, ' ') + kPrompt);
  ASSERT_EQ(h.headless.display.pages().size(), 1u);
  EXPECT_EQ(h.headless.display.pages()[0].back(), "line 23");
  EXPECT_EQ(RowTrimmed(h.video(), 1), "line 24");
  EXPECT_EQ(RowTrimmed(h.video(), 2), "");
  EXPECT_EQ(p.pane.row, 2);
}

TEST_F(PaneTest, PositionAfterTextsOfEveryLength) {
  // 79 characters leave column 80 free, so the pane stays in row 1.
  PrintNormal(p, std::string(79, 'a'), line_mode::kStay);
  EXPECT_EQ(p.pane.row, 1);
  EXPECT_EQ(p.pane.col, 80);
  EXPECT_EQ(h.video().cursor().col, 80);
  PrintNormal(p, "b", line_mode::kStay);  // lands in column 80
  EXPECT_EQ(p.pane.row, 2);
  EXPECT_EQ(p.pane.col, 1);
  // The text fills row 2 and wraps to row 3; the line end then moves on to row 4.
  PrintNormal(p, std::string(80, 'c'), line_mode::kEndLine);  // leaves an empty row
  EXPECT_EQ(p.pane.row, 4);
  EXPECT_EQ(p.pane.col, 1);
  EXPECT_EQ(h.video().cursor().row, 4);
  // 170 characters are rows 4 and 5 in full plus 10 cells of row 6, so the next column is 11.
  PrintNormal(p, std::string(170, 'd'), line_mode::kStay);  // a text of several rows
  EXPECT_EQ(p.pane.row, 6);
  EXPECT_EQ(p.pane.col, 11);
}

TEST_F(PaneTest, ColumnStops) {
  struct Case {
    int start;   // column the text starts in
    int length;  // its last character lands in start + length - 1
    int next_row_offset;
    int next_col;
  };
  // The stops are columns 27 and 55, then column 1 of the next row. A text ending in column 26
  // goes on at 27, but one ending in column 27 has used that stop and goes on at 55.
  const Case cases[] = {
      {1, 25, 0, 27}, {1, 26, 0, 27}, {1, 27, 0, 55}, {27, 27, 0, 55},
      {27, 28, 0, 55}, {1, 55, 1, 1}, {60, 5, 1, 1}, {1, 1, 0, 27},
      // ending in column 80 wraps first, so the stop is 27 of the next row
      {55, 26, 1, 27},
  };
  for (const Case& c : cases) {
    p.pane = {5, static_cast<int16_t>(c.start)};
    // Parked away from row 5, the cursor would give away a move made by the text.
    h.video().PlaceCursor(1, 1);
    PrintNormal(p, std::string(static_cast<size_t>(c.length), 'e'), line_mode::kNextStop);
    EXPECT_EQ(p.pane.row, 5 + c.next_row_offset) << c.start << "+" << c.length;
    EXPECT_EQ(p.pane.col, c.next_col) << c.start << "+" << c.length;
    EXPECT_EQ(h.video().cursor().row, 1) << "mode 3 never moves the cursor";
  }
}

TEST_F(PaneTest, AFullPageThenTheClosingPromptAsksTwice) {
  // The 23rd line already asks and clears the page; PagePrompt then asks again on the empty page.
  for (int i = 1; i <= 23; ++i) PrintNormal(p, "r", line_mode::kEndLine);
  PagePrompt(p);
  ASSERT_EQ(last_row_at_waits.size(), 2u);
  EXPECT_EQ(RowTrimmed(h.video(), 1), "");
  EXPECT_EQ(TextAt(h.video(), 25, 16, 50), kPrompt);
}

TEST_F(PaneTest, PrintingOnEitherPort) {
  struct Case {
    std::vector<Key> keys;
    int printed_on;  // 0: nothing printed
  };
  // At the port choice other keys, extended ones included, are passed over until 1, 2 or Esc
  // comes. A printed page is followed by one more wait, which the closing x answers.
  const Case cases[] = {
      {{"P", "1", "x"}, 1},
      {{"p", "2", "x"}, 2},
      {{"P", "x", "3", key::Extended(key::kF1), "2", "x"}, 2},
      {{key::Extended(key::kDown)}, 0},
      {{"P", key::Char(key::kEsc)}, 0},
      {{"q"}, 0},
  };
  for (const Case& c : cases) {
    HeadlessProgram fresh;
    ClearPane(fresh.program);
    for (const Key& k : c.keys) fresh.keys().Press(k);
    PrintNormal(fresh.program, "hello", line_mode::kEndLine);
    PagePrompt(fresh.program);
    auto& printers = fresh.headless.printers;
    EXPECT_EQ(printers.port(1).pages.size(), c.printed_on == 1 ? 1u : 0u);
    EXPECT_EQ(printers.port(2).pages.size(), c.printed_on == 2 ? 1u : 0u);
    EXPECT_TRUE(printers.table_in_order());
    // A key left over would mean that an expected wait did not happen.
    EXPECT_EQ(fresh.keys().remaining(), 0u);
    if (c.printed_on != 0) {
      EXPECT_EQ(RowTrimmed(fresh.video(), 25), std::string(27, ' ') + "Press any key to continue");
    }
  }
}

TEST_F(PaneTest, EscAtThePrinterChoiceLeavesTheChoiceLine) {
  h.keys().Type("P\x1b");
  PagePrompt(p);
  EXPECT_EQ(TextAt(h.video(), 25, 16, 50), kChoice);
}

TEST_F(PaneTest, ThePrintedPage) {
  h.keys().Type("P1x");
  PrintNormal(p, "first", line_mode::kEndLine);
  PrintNormal(p, "\xC9\xCD\xBB  ", line_mode::kEndLine);
  PrintNormal(p, std::string(80, 'F'), line_mode::kEndLine);
  PrintNormal(p, "last", line_mode::kEndLine);
  PagePrompt(p);
  const auto& pages = h.headless.printers.port(1).pages;
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> expected = {"first", "\xC9\xCD\xBB", std::string(80, 'F'), "", "", "last"};
  expected.resize(25, "");  // 24 rows, one of them full: 25 lines
  EXPECT_EQ(pages[0], expected);
}

TEST_F(PaneTest, PrinterFaultIsShownAndTheTableRestored) {
  h.headless.printers.port(2).fault = "lp: command not found";
  h.keys().Type("P2x");
  PagePrompt(p);
  EXPECT_TRUE(h.headless.printers.table_in_order());
  // One swap before the job and one to undo it: a fault on the port must not skip the second.
  EXPECT_EQ(h.headless.printers.swaps(), 2);
  // The waits are the page prompt, the port choice and the error message. The rfind from position
  // 0 tests only how the last one begins.
  ASSERT_EQ(last_row_at_waits.size(), 3u);
  EXPECT_EQ(last_row_at_waits[2].rfind("Printer error: lp: command not found", 0), 0u);
}

TEST_F(PaneTest, WaitForKeyShowsItsText) {
  WaitForKey(p);
  EXPECT_EQ(TextAt(h.video(), 25, 28, 25), "Press any key to continue");
}

TEST(PauseTest, MeasuresElapsedTimeAcrossMidnight) {
  // The second start is 0.05 seconds before midnight, at 86400, so the seconds of the day start
  // again from 0 during the pause. A plain difference of two readings would then be negative.
  for (double start : {43200.0, 86399.95}) {
    HeadlessProgram h;
    h.headless.clock = FakeClock(start);
    Pause(h.program, 150);
    EXPECT_NEAR(h.headless.clock.slept(), 0.150, 1e-9) << start;
  }
}

}  // namespace
}  // namespace dialmap
