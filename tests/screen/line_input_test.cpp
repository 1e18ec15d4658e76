/*
 * Feeds scripted keys to ReadLine and checks the returned text, the echo in video memory and the
 * final pane and cursor positions. The keys are queued before the call, which takes them until
 * Enter or Esc.
 */
#include "screen/line_input.h"

#include <gtest/gtest.h>

#include "screen/pane.h"
#include "screen/primitives.h"
#include "support/headless_program.h"
#include "support/screen_text.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;
using testing::RowTrimmed;
using testing::TextAt;

class ReadLineTest : public ::testing::Test {
 protected:
  ReadLineTest() { ClearPane(p); }
  HeadlessProgram h;
  Program& p = h.program;
};

TEST_F(ReadLineTest, EditingKeys) {
  struct Case {
    std::vector<Key> keys;
    std::string result;
  };
  const Key bs = key::Char(key::kBackspace);
  const Key enter = key::Char(key::kEnter);
  // Backspace on an empty line does nothing, extended keys are ignored, and control or high bytes
  // are kept as typed.
  const Case cases[] = {
      {{"8", "1", "8", bs, bs, enter}, "8"},
      {{bs, bs, "5", enter}, "5"},
      {{key::Extended(key::kLeft), "a", key::Extended(key::kDelete), enter}, "a"},
      {{"\t", "\x03", "\x82", enter}, "\t\x03\x82"},
      {{"x", key::Char(key::kEsc)}, ""},
      {{enter}, ""},
  };
  for (const Case& c : cases) {
    // A new program for each case keeps the screen and queued keys of one case out of the next.
    HeadlessProgram fresh;
    ClearPane(fresh.program);
    for (const Key& k : c.keys) fresh.keys().Press(k);
    EXPECT_EQ(ReadLine(fresh.program, "Enter a number: "), c.result);
  }
}

TEST_F(ReadLineTest, EchoInTheHighlightColourAndPanePositionAfterEnter) {
  h.keys().Type("818\r");
  EXPECT_EQ(ReadLine(p, "Enter a number: "), "818");
  EXPECT_EQ(RowTrimmed(h.video(), 1), "Enter a number: 818");
  EXPECT_EQ(h.video().At(1, 1).attr, 0x17);
  // The prompt fills columns 1 to 16, its last blank included, so column 17 holds the first typed
  // character.
  EXPECT_EQ(h.video().At(1, 17).attr, 0x1E);
  EXPECT_EQ(p.pane.row, 2);
  EXPECT_EQ(p.pane.col, 1);
  EXPECT_TRUE(h.video().cursor().visible);
  EXPECT_EQ(h.video().cursor().start_line, 7);
  EXPECT_EQ(h.video().cursor().end_line, 8);
}

TEST_F(ReadLineTest, AfterEscThePaneGoesOnFromThePrompt) {
  h.keys().Type("12\x1b");
  EXPECT_EQ(ReadLine(p, "Enter a city: "), "");
  EXPECT_EQ(p.pane.row, 1);
  EXPECT_EQ(p.pane.col, 15);
  // The pane still stands right after the prompt, so this empty text only ends the row and leaves
  // the echoed 12 on the screen.
  PrintNormal(p, "", line_mode::kEndLine);
  EXPECT_EQ(p.pane.row, 2);
  EXPECT_EQ(RowTrimmed(h.video(), 1), "Enter a city: 12");
}

TEST_F(ReadLineTest, BackspaceAcrossTheRowEnd) {
  // From column 15 a row takes 66 characters, so the 67th lands in row 2. The first backspace
  // removes that one, the second goes back to column 80 of row 1.
  h.keys().Type(std::string(67, 'c'));
  h.keys().Type("\b");
  h.keys().Type("\b");
  h.keys().Type("\r");
  EXPECT_EQ(ReadLine(p, "Enter a city: "), std::string(65, 'c'));
  EXPECT_EQ(TextAt(h.video(), 1, 15, 66), std::string(65, 'c') + " ");
  EXPECT_EQ(RowTrimmed(h.video(), 2), "");
}

TEST_F(ReadLineTest, TheLineStopsAtTheLastCellOfTheScreen) {
  p.pane = {23, 70};
  h.keys().Type(std::string(200, 'z') + "\r");
  const std::string typed = ReadLine(p, "> ");
  // The prompt takes columns 70 and 71, which leaves 9 cells in row 23 and 80 in each of rows 24
  // and 25; the other 31 keys are dropped.
  EXPECT_EQ(typed, std::string(9 + 80 + 80, 'z'));
  EXPECT_EQ(RowTrimmed(h.video(), 25), std::string(80, 'z'));
  EXPECT_EQ(h.video().At(26, 1).ch, ' ');
  EXPECT_EQ(h.video().cursor().row, 25);
  EXPECT_EQ(h.video().cursor().col, 80);
}

}  // namespace
}  // namespace dialmap
