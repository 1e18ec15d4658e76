// The main menu on a real terminal: a lookup, an edit that the next lookup
// sees, a colour and a text mode saved and shown at once, and the shell's
// screen given back at the end; the 25-row screen on 24 rows.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness/pty_session.h"
#include "e2e/harness/temp_data_dir.h"

namespace dialmap::e2e {
namespace {

const std::string kShellScreen = "user@host:~/dialmap$ dialmap";

// The menu is up with its box's top border on `top`.
::testing::AssertionResult MenuAt(PtySession& session, int top) {
  return session.WaitFor(
      [top](const TerminalEmulator& t) {
        return t.TextAt(top, 18, 1) == "\u2554" && t.TextAt(top + 1, 20, 12) == "DIALMAP v4.0" &&
               t.TextAt(top + 12, 28, 14) == "9) Exit to DOS";
      },
      "the menu with its top border on row " + std::to_string(top));
}

class MenuE2eTest : public ::testing::Test {
 protected:
  MenuE2eTest() { dir.CopySampleData(); }

  // The menu on a terminal of `rows` rows over the shell's screen.
  PtySession Start(int rows) {
    return PtySession({.binary = DIALMAP_BINARY,
                       .working_dir = dir.path(),
                       .rows = rows,
                       .screen_before = kShellScreen});
  }

  TempDataDir dir;
};

TEST_F(MenuE2eTest, ItemsOneAfterAnotherThenBackToTheShell) {
  PtySession session = Start(43);
  ASSERT_TRUE(MenuAt(session, 6));
  EXPECT_TRUE(session.alt_screen());
  EXPECT_FALSE(session.cursor().visible);
  EXPECT_EQ(session.DosColorsAt(10, 28), (DosColors{7, 0}));  // the bar on item 1
  EXPECT_EQ(session.DosColorsAt(11, 28), (DosColors{7, 1}));
  EXPECT_EQ(session.DosColorsAt(6, 18), (DosColors{14, 1}));
  EXPECT_EQ(session.DosColorsAt(21, 20), (DosColors{8, 0}));  // the shadow

  session.Type("1");
  ASSERT_TRUE(session.WaitForRow(1, "Enter a number:"));
  session.Type("818-555-1234\r");
  ASSERT_TRUE(session.WaitForRow(
      3, "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)"));
  session.Press(keys::kEsc);  // the end-of-page prompt
  ASSERT_TRUE(MenuAt(session, 6));

  session.Type("7");
  ASSERT_TRUE(session.WaitForRow(1, "Enter area code:"));
  session.Type("818\r555\r");
  ASSERT_TRUE(session.WaitForRow(4, "City currently assigned is: VAN NUYS"));
  session.Type("burbank\r");
  ASSERT_TRUE(session.WaitForRow(7, "Area code 818, prefix code 555 now assigned to BURBANK"));
  session.Type("\r");  // no other edit
  ASSERT_TRUE(MenuAt(session, 6));

  session.Type("1");
  ASSERT_TRUE(session.WaitForRow(1, "Enter a number:"));
  session.Type("818-555-1234\r");
  ASSERT_TRUE(session.WaitForText("The number 555-1234 is assigned to BURBANK"));
  session.Press(keys::kEsc);
  ASSERT_TRUE(MenuAt(session, 6));

  // Foreground light grey to dark grey, saved: the menu comes back in it.
  session.Type("4");
  ASSERT_TRUE(session.WaitForText("Current foreground color:"));
  session.Press({keys::kRight, keys::kEnter});
  ASSERT_TRUE(MenuAt(session, 6));
  ASSERT_TRUE(session.WaitFor(
      [](const TerminalEmulator& t) {
        return t.DosColorsAt(11, 28) == DosColors{8, 1};
      },
      "item 2 in dark grey on blue"));

  session.Type("5");
  ASSERT_TRUE(session.WaitForText("Choose text mode:"));
  session.Type("2\r");
  ASSERT_TRUE(MenuAt(session, 16));
  EXPECT_EQ(session.DosColorsAt(20, 28), (DosColors{8, 0}));  // the bar, on row 20 now

  session.Press(keys::kEsc);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.exit_status(), ExitStatus::Exited(0));
  EXPECT_FALSE(session.alt_screen());
  EXPECT_EQ(session.RowText(1), kShellScreen);
  EXPECT_TRUE(session.cursor().visible);

  const std::string saved = dir.ReadFile("dialmap.dat");
  ASSERT_EQ(saved.size(), 6404u);
  EXPECT_EQ(saved[354], 4);  // BURBANK
  EXPECT_EQ(saved.substr(6400), (std::string{14, 8, 1, 43}));
}

// The 25-row screen on a terminal of 24 rows: everything shows, the page
// prompt in the last row.
TEST_F(MenuE2eTest, MenuAnswersAndColourScreenOnTwentyFourRows) {
  PtySession session = Start(24);
  ASSERT_TRUE(MenuAt(session, 6));
  EXPECT_EQ(session.DosColorsAt(10, 28), (DosColors{7, 0}));  // the bar on item 1
  EXPECT_EQ(session.DosColorsAt(21, 20), (DosColors{8, 0}));  // the shadow
  EXPECT_EQ(session.TextAt(24, 1, 1), "░");              // the backdrop to the last row

  session.Type("1");
  ASSERT_TRUE(session.WaitForRow(1, "Enter a number:"));
  session.Type("818-555-1234\r");
  ASSERT_TRUE(session.WaitForRow(
      24, std::string(15, ' ') + "Press [P] to print page, any other key to continue"));
  EXPECT_EQ(session.RowText(3),
            "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)");
  session.Press(keys::kEsc);
  ASSERT_TRUE(MenuAt(session, 6));

  session.Type("4");
  ASSERT_TRUE(session.WaitForText("Current foreground color:"));
  EXPECT_EQ(session.TextAt(2, 14, 1), "┌");
  EXPECT_EQ(session.RowText(8), std::string(34, ' ') + "LIGHT GREY");
  EXPECT_EQ(session.TextAt(18, 10, 9), "Use ←→ to");
  EXPECT_EQ(session.DosColorsAt(18, 10), (DosColors{15, 1}));
  session.Press(keys::kRight);
  ASSERT_TRUE(session.WaitForRow(8, std::string(35, ' ') + "DARK GREY"));
  session.Press(keys::kEsc);
  ASSERT_TRUE(MenuAt(session, 6));
  session.Press(keys::kEsc);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.RowText(1), kShellScreen);
}

// A typed line that runs on past the pane's last row: the terminal's last
// row shows it while the prompt row is empty, then the prompt row once the
// line reaches it, the cursor where the next character goes.
TEST_F(MenuE2eTest, TypedLineAtThePanesEndOnTwentyFourRows) {
  PtySession session = Start(24);
  ASSERT_TRUE(MenuAt(session, 6));
  session.Type("1");
  ASSERT_TRUE(session.WaitForRow(1, "Enter a number:"));
  // "Enter a number: " takes 16 columns: 64 + 22 x 80 characters fill it
  // to the end of row 23.
  std::string digits;
  while (digits.size() < 64 + 22 * 80) digits += "0123456789";
  digits.resize(64 + 22 * 80);
  session.Type(digits + "TAIL");
  const auto cursor_at = [&session](int row, int col) {
    return session.WaitFor(
        [row, col](const TerminalEmulator& t) {
          return t.cursor().visible && t.cursor().row == row && t.cursor().col == col;
        },
        "the cursor at " + std::to_string(row) + "," + std::to_string(col));
  };
  ASSERT_TRUE(session.WaitForRow(24, "TAIL"));
  EXPECT_EQ(session.RowText(23), digits.substr(digits.size() - 80));
  EXPECT_TRUE(cursor_at(24, 5));

  session.Type(std::string(76, '-') + "END");
  ASSERT_TRUE(session.WaitForRow(24, "END"));
  EXPECT_TRUE(cursor_at(24, 4));
  session.Press({keys::kBackspace, keys::kBackspace, keys::kBackspace});
  ASSERT_TRUE(session.WaitForRow(24, ""));
  EXPECT_TRUE(cursor_at(24, 1));  // row 25, empty, with the cursor
  session.Press(keys::kBackspace);
  ASSERT_TRUE(session.WaitForRow(24, "TAIL" + std::string(75, '-')));
  EXPECT_TRUE(cursor_at(24, 80));

  session.Press(keys::kEsc);
  ASSERT_TRUE(MenuAt(session, 6));
}

}  // namespace
}  // namespace dialmap::e2e
