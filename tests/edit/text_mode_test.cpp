/*
 * Runs ChangeTextMode on a headless program and checks that the rows setting in memory, the byte
 * at offset 6403 of the prefix file and the screen agree afterwards. Adapter probes, pane and
 * scripted keys must be set up before the call, since the call takes the reply, and the key that
 * dismisses a message, from that script. Accepted replies change both setting and file; refused or
 * empty ones, Esc and a failed save leave the setting at 25.
 */
#include "edit/text_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless_display.h"
#include "screen/primitives.h"
#include "support/headless_program.h"
#include "support/screen_text.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;
using testing::RowTrimmed;

// These are screen rows 1 to 5. The question with the echoed reply follows on row 6, so a message
// lands on row 8 after a blank row 7.
const std::vector<std::string> kChoices = {"", "1) 25 Lines", "2) 43 Lines (EGA needed)",
                                           "3) 50 Lines (VGA needed)", ""};

// Blanks around a reply are dropped, but the rest must match as text: " 2 " is accepted, "02" is
// not.
TEST(TextModeTest, Replies) {
  struct Case {
    std::string keys;  // the reply, and a key for any message
    bool ega;
    bool vga;
    int16_t rows;                    // the setting afterwards
    std::vector<std::string> after;  // the page below the question
  };
  const std::string wait = "k";
  const Case cases[] = {
      {"1\r", true, true, 25, {}},
      {" 2 \r", true, true, 43, {}},
      {"3\r", true, true, 50, {}},
      {"3\r", false, true, 50, {}},  // 50 rows look only at the VGA probe
      {"2\r" + wait, false, true, 25, {"", "EGA Video Card not installed!"}},
      {"3\r" + wait, true, false, 25, {"", "VGA Video Card not installed!"}},
      {"02\r" + wait, true, true, 25, {"", "02 is not a valid choice!"}},
      {"2.0\r" + wait, true, true, 25, {"", "2.0 is not a valid choice!"}},
      {"  43\r" + wait, true, true, 25, {"", "43 is not a valid choice!"}},
      {"\r", true, true, 25, {}},
      {"   \r", true, true, 25, {}},
      {"2\x1b", true, true, 25, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessProgram h;
    h.headless.display.SetAdapters(c.ega, c.vga);
    ClearPane(h.program);
    h.keys().Type(c.keys);
    const std::string before = h.data.PrefixBytes();
    ChangeTextMode(h.program, h.program.settings.rows);
    // With both counts at zero the call used exactly the scripted keys: a message that did not
    // wait would leave the "k" unread.
    EXPECT_EQ(h.keys().remaining(), 0u);
    EXPECT_EQ(h.keys().waits_after_end(), 0);

    EXPECT_EQ(h.program.settings.rows, c.rows);
    std::string expected = before;
    // The whole prefix is compared, so a save that touched any byte besides the rows byte would
    // fail here.
    expected[6403] = static_cast<char>(c.rows);
    EXPECT_EQ(h.data.PrefixBytes(), expected);

    std::vector<std::string> page = PageLines(h.video());
    // An assertion that stops the test, because begin() + 6 below would pass the end of a shorter
    // page.
    ASSERT_GE(page.size(), kChoices.size() + 1);
    EXPECT_EQ(std::vector<std::string>(page.begin(), page.begin() + 5), kChoices);
    EXPECT_EQ(std::vector<std::string>(page.begin() + 6, page.end()), c.after);
    EXPECT_EQ(RowTrimmed(h.video(), 25).empty(), c.after.empty());
  }
}

TEST(TextModeTest, MessagesInTheHighlightColour) {
  HeadlessProgram h;
  h.headless.display.SetAdapters(false, false);
  ClearPane(h.program);
  h.keys().Type("2\rk");
  ChangeTextMode(h.program, h.program.settings.rows);
  EXPECT_EQ(h.video().At(8, 1).attr, 0x1E);
  EXPECT_EQ(h.video().At(2, 1).attr, 0x17);

  HeadlessProgram other;
  ClearPane(other.program);
  other.keys().Type("x\rk");
  ChangeTextMode(other.program, other.program.settings.rows);
  // Only the refused reply is bright: column 1 holds the "x", and column 2 is already in the
  // normal colour.
  EXPECT_EQ(RowTrimmed(other.video(), 8), "x is not a valid choice!");
  EXPECT_EQ(other.video().At(8, 1).attr, 0x1E);
  EXPECT_EQ(other.video().At(8, 2).attr, 0x17);
}

// The choice already in force is written again: here the file disagrees
// with the setting, and the reply puts the file right.
TEST(TextModeTest, TheRowsInForceAreWrittenAgain) {
  HeadlessProgram h;
  h.data.SetSettings(14, 7, 1, 43);
  ClearPane(h.program);
  h.keys().Type("1\r");
  ChangeTextMode(h.program, h.program.settings.rows);
  EXPECT_EQ(h.program.settings.rows, 25);
  EXPECT_EQ(h.data.PrefixBytes()[6403], 25);
}

TEST(TextModeTest, FailedSaveLeavesTheSetting) {
  HeadlessProgram h;
  // A length of 6403 leaves offsets 0 to 6402, so the rows byte at 6403 is just past the end.
  std::filesystem::resize_file(h.data.paths().prefix_file, 6403);
  ClearPane(h.program);
  h.keys().Type("3\rk");
  ChangeTextMode(h.program, h.program.settings.rows);
  EXPECT_EQ(h.program.settings.rows, 25);
  EXPECT_EQ(RowTrimmed(h.video(), 8), "Cannot write dialmap.dat: the file is too short (damaged)");
  EXPECT_EQ(h.video().At(8, 1).attr, 0x1E);
  EXPECT_EQ(RowTrimmed(h.video(), 25), std::string(27, ' ') + "Press any key to continue");
  // The failed save must not have lengthened the file either.
  EXPECT_EQ(h.data.PrefixBytes().size(), 6403u);
  EXPECT_EQ(h.keys().remaining(), 0u);
}

}  // namespace
}  // namespace dialmap
