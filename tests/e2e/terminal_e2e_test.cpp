// The terminal back end in a real pseudo-terminal, driven through the
// screen layer by the screen demo program: what lands in which cell in
// which colour, the terminal given back at the end (by Esc or a signal),
// resizing, the keys as the program receives them, and idling.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>
#include <vector>

#include "e2e/harness/process_stats.h"
#include "e2e/harness/pty_session.h"
#include "e2e/harness/termios_compare.h"

namespace dialmap::e2e {
namespace {

const std::string kPagePrompt = "Press [P] to print page, any other key to continue";
const std::string kKeysReady = "Press keys, Esc ends";
// What the shell left on the terminal: two rows and a prompt at row 3.
const std::string kShellScreen = "$ ls\r\nfile1  file2\r\n$ demo";

SessionOptions Demo(int rows = 25, int cols = 80, std::vector<std::string> args = {}) {
  return SessionOptions{.binary = DIALMAP_SCREEN_DEMO,
                        .args = std::move(args),
                        .rows = rows,
                        .cols = cols,
                        .screen_before = kShellScreen};
}

size_t CellCount(const std::string& utf8) {
  size_t cells = 0;
  for (unsigned char c : utf8) cells += (c & 0xC0) != 0x80;
  return cells;
}

// A blank cell shows only its background.
::testing::AssertionResult DrawnAs(const PtySession& s, int row, int col, const std::string& text,
                                   DosColors colors) {
  const int length = static_cast<int>(CellCount(text));
  if (s.TextAt(row, col, length) != text) {
    return ::testing::AssertionFailure() << "row " << row << " column " << col << " reads \""
                                         << s.TextAt(row, col, length) << "\"";
  }
  for (int c = col; c < col + length; ++c) {
    const DosColors drawn = s.DosColorsAt(row, c);
    const bool blank = s.TextAt(row, c, 1) == " ";
    if (drawn.bg != colors.bg || (!blank && drawn.fg != colors.fg)) {
      return ::testing::AssertionFailure() << "row " << row << " column " << c << " has fg "
                                           << drawn.fg << ", bg " << drawn.bg;
    }
  }
  return ::testing::AssertionSuccess();
}

// The shell's screen is back as it was, the cursor visible where it was,
// and the terminal in its old modes.
void ExpectTerminalGivenBack(const PtySession& s) {
  EXPECT_FALSE(s.alt_screen());
  EXPECT_EQ(s.RowText(1), "$ ls");
  EXPECT_EQ(s.RowText(2), "file1  file2");
  EXPECT_EQ(s.RowText(3), "$ demo");
  EXPECT_EQ(s.cursor().row, 3);
  EXPECT_EQ(s.cursor().col, 7);
  EXPECT_TRUE(s.cursor().visible);
  // DECSCUSR 0, or 2 (a steady block), the Se of xterm's terminfo entry.
  EXPECT_TRUE(s.cursor().style == 0 || s.cursor().style == 2) << "style " << s.cursor().style;
  EXPECT_TRUE(SameTermios(s.CurrentTermios(), s.initial_termios()));
}

TEST(TerminalE2eTest, TextsAndColoursLandInTheirCells) {
  PtySession demo(Demo());
  ASSERT_TRUE(demo.WaitForText(kPagePrompt));
  EXPECT_TRUE(demo.alt_screen());
  struct Expected {
    int row;
    int col;
    std::string text;
    DosColors colors;
  };
  const Expected cells[] = {
      {1, 1, "Screen demo", {14, 1}},
      {2, 1, "Normal text", {7, 1}},
      {4, 1, "Black on yellow", {0, 14}},
      {5, 1, "White on light blue", {15, 9}},
      {5, 30, "Red on green", {4, 2}},
      {7, 1, "╔══╗", {11, 1}},
      {8, 1, "╚══╝", {11, 1}},
      {10, 1, "Café ñ ä ░▒▓█ →", {7, 1}},
      {20, 1, std::string(80, ' '), {7, 1}},
      {25, 1, std::string(15, ' ') + kPagePrompt, {7, 1}},
      {25, 80, "*", {15, 4}},
  };
  for (const Expected& e : cells) {
    EXPECT_TRUE(DrawnAs(demo, e.row, e.col, e.text, e.colors)) << demo.Dump();
  }
}

TEST(TerminalE2eTest, EscGivesTheShellScreenBack) {
  PtySession demo(Demo());
  ASSERT_TRUE(demo.WaitForText(kPagePrompt));
  EXPECT_FALSE(SameTermios(demo.CurrentTermios(), demo.initial_termios()));
  demo.Press(keys::kEnter);
  ASSERT_TRUE(demo.WaitForText(kKeysReady));
  demo.Press(keys::kEsc);
  ASSERT_TRUE(demo.WaitForExit());
  EXPECT_EQ(demo.exit_status(), ExitStatus::Exited(0));
  ExpectTerminalGivenBack(demo);
}

// SIGQUIT and SIGABRT end the process at once, from their handler.
TEST(TerminalE2eTest, TerminatingSignalsGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    PtySession demo(Demo());
    ASSERT_TRUE(demo.WaitForText(kPagePrompt));
    demo.Signal(sig);
    ASSERT_TRUE(demo.WaitForExit());
    EXPECT_EQ(demo.exit_status(), ExitStatus::KilledBy(sig));
    ExpectTerminalGivenBack(demo);
  }
}

TEST(TerminalE2eTest, SignalWhileTooSmallGivesTheTerminalBack) {
  PtySession demo(Demo());
  ASSERT_TRUE(demo.WaitForText(kPagePrompt));
  demo.Resize(25, 70);
  ASSERT_TRUE(demo.WaitForText("needs a terminal of 80 x 24"));
  demo.Signal(SIGTERM);
  ASSERT_TRUE(demo.WaitForExit());
  ExpectTerminalGivenBack(demo);
}

TEST(TerminalE2eTest, TooSmallATerminalSaysWhatItNeedsAndRedrawsWhenItFits) {
  PtySession demo(Demo());
  ASSERT_TRUE(demo.WaitForText(kPagePrompt));
  demo.Resize(25, 70);
  ASSERT_TRUE(demo.WaitForText("needs a terminal of 80 x 24"));
  EXPECT_FALSE(demo.screen().Contains(kPagePrompt));
  demo.Resize(23, 80);
  ASSERT_TRUE(demo.WaitForText("this one is 80 x 23"));

  // 24 rows: the prompt row in the last one, its last cell drawn without
  // scrolling the screen.
  demo.Resize(24, 80);
  ASSERT_TRUE(demo.WaitForText(kPagePrompt));
  EXPECT_EQ(demo.TextAt(24, 16, 50), kPagePrompt) << demo.Dump();
  EXPECT_TRUE(DrawnAs(demo, 24, 80, "*", {15, 4})) << demo.Dump();
  EXPECT_TRUE(DrawnAs(demo, 1, 1, "Screen demo", {14, 1})) << demo.Dump();

  demo.Resize(25, 80);
  ASSERT_TRUE(demo.WaitForText(kPagePrompt));
  EXPECT_TRUE(DrawnAs(demo, 1, 1, "Screen demo", {14, 1})) << demo.Dump();
  EXPECT_TRUE(DrawnAs(demo, 4, 1, "Black on yellow", {0, 14})) << demo.Dump();
  EXPECT_FALSE(demo.screen().Contains("needs a terminal"));

  // Larger than needed: the screen stays at the top left. The picture is
  // drawn anew over a cleared screen, its bottom-right '*' last.
  const size_t from = demo.output().size();
  demo.Resize(30, 100);
  const auto redrawn = [&] {
    return demo.output().size() > from && DrawnAs(demo, 25, 80, "*", {15, 4});
  };
  ASSERT_TRUE(demo.WaitUntil(redrawn, "the picture drawn again"));
  EXPECT_TRUE(DrawnAs(demo, 1, 1, "Screen demo", {14, 1})) << demo.Dump();
  EXPECT_TRUE(DrawnAs(demo, 25, 80, "*", {15, 4})) << demo.Dump();
  for (int row = 26; row <= 30; ++row) EXPECT_EQ(demo.RowText(row), "") << demo.Dump();

  // Still answering keys after all that.
  demo.Press(keys::kEnter);
  ASSERT_TRUE(demo.WaitForText(kKeysReady));
}

TEST(TerminalE2eTest, TallTextModesUseThatManyRows) {
  PtySession tall(Demo(50, 80, {"43"}));
  ASSERT_TRUE(tall.WaitForText(kPagePrompt));
  EXPECT_EQ(tall.TextAt(43, 16, 50), kPagePrompt) << tall.Dump();
  EXPECT_TRUE(DrawnAs(tall, 43, 80, "*", {15, 4})) << tall.Dump();
  EXPECT_EQ(tall.RowText(44), "") << tall.Dump();

  PtySession short_terminal(Demo(25, 80, {"43"}));
  EXPECT_TRUE(short_terminal.WaitForText("needs a terminal of 80 x 43"));
}

TEST(TerminalE2eTest, KeysArriveAsThePcSentThem) {
  struct Case {
    KeyPress key;
    const char* typed;  // typed text instead of the key, when not null
    const char* shown;
  };
  const Case cases[] = {
      {keys::kUp, nullptr, "Key 0 72"},       {keys::kDown, nullptr, "Key 0 80"},
      {keys::kLeft, nullptr, "Key 0 75"},     {keys::kRight, nullptr, "Key 0 77"},
      {keys::kHome, nullptr, "Key 0 71"},     {keys::kEnd, nullptr, "Key 0 79"},
      {keys::kPageUp, nullptr, "Key 0 73"},   {keys::kPageDown, nullptr, "Key 0 81"},
      {keys::kInsert, nullptr, "Key 0 82"},   {keys::kDelete, nullptr, "Key 0 83"},
      {keys::F(1), nullptr, "Key 0 59"},      {keys::F(5), nullptr, "Key 0 63"},
      {keys::F(10), nullptr, "Key 0 68"},     {keys::kBackspace, nullptr, "Key 8"},
      {keys::kTab, nullptr, "Key 9"},         {keys::kEnter, nullptr, "Key 13"},
      {keys::Ctrl('p'), nullptr, "Key 16"},   {{}, "a", "Key 97"},
      {{}, "\n", "Key 10"},  // Ctrl+J (libvterm sends it in the CSI u form)
      {{}, "\xC3\xA9", "Key 130"},  // é
  };
  PtySession demo(Demo());
  ASSERT_TRUE(demo.WaitForText(kPagePrompt));
  demo.Press(keys::kEnter);
  ASSERT_TRUE(demo.WaitForText(kKeysReady));
  for (const Case& c : cases) {
    if (c.typed != nullptr) {
      demo.Type(c.typed);
    } else {
      demo.Press(c.key);
    }
    EXPECT_TRUE(demo.WaitForRow(13, c.shown));
  }
}

TEST(TerminalE2eTest, WaitingForAKeyUsesNoCpu) {
  PtySession demo(Demo());
  ASSERT_TRUE(demo.WaitForText(kPagePrompt));
  // The picture's last cell, the bottom-right '*': the frame is done.
  ASSERT_TRUE(
      demo.WaitUntil([&] { return DrawnAs(demo, 25, 80, "*", {15, 4}); }, "the whole picture"));
  const auto before = CpuSeconds(demo.pid());
  // A second without a key: nothing is drawn (only quiet says it), no time is used.
  ASSERT_TRUE(demo.WaitQuiet(Milliseconds(1000)));
  const auto after = CpuSeconds(demo.pid());
  ASSERT_TRUE(before && after);
  EXPECT_LT(*after - *before, 0.03);
}

}  // namespace
}  // namespace dialmap::e2e
