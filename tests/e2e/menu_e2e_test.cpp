// The main menu on a real terminal: a lookup, an edit that the next lookup
// sees, a colour and a text mode saved and shown at once, and the shell's
// screen given back at the end.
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

TEST(MenuE2eTest, ItemsOneAfterAnotherThenBackToTheShell) {
  TempDataDir dir;
  dir.CopySampleData();
  PtySession session({.binary = DIALMAP_BINARY,
                      .working_dir = dir.path(),
                      .rows = 43,
                      .screen_before = kShellScreen});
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

}  // namespace
}  // namespace dialmap::e2e
