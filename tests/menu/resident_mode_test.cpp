// The resident road on scripted resident services: installing, a second
// copy, activations one after another, the screen given back, uninstall.
#include "menu/resident_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/headless/scripted_resident.h"
#include "support/screen_text.h"
#include "support/test_data_dir.h"

namespace dialmap {
namespace {

using testing::RowTrimmed;
using testing::TextAt;

// Both texts are compared with the console byte for byte, newlines included. The second has no
// newline at its end, so two answers in a row run straight on: "\n...activate!\n...activate!".
const std::string kBanner =
    "\nDIALMAP v4.0  Los Angeles Prefix Lookup\nPress [CTRL][SHIFT] to activate TSR\n";
const std::string kAlreadyInstalled =
    "\nDIALMAP already installed!  Press [CTRL][SHIFT] to activate!";

// A screen of some other program: a line of text and the cursor under it.
VideoMemory InterruptedScreen() {
  VideoMemory video;
  const std::string text = "C:\\WORK> edit notes.txt";
  // The index counts cells from 0 along the rows, so the 23 characters fill cells 0 to 22 of the
  // first row.
  for (size_t i = 0; i < text.size(); ++i) {
    video.SetCell(static_cast<int>(i), Cell{static_cast<uint8_t>(text[i]), 0x07});
  }
  // A mark in the last cell of a screen of 25 rows, in a colour of its own: giving back all but
  // the end of the screen would lose it and fail SameScreen.
  video.SetCell(VideoMemory::IndexOf(25, 80), Cell{'#', 0x4F});
  video.PlaceCursor(2, 5);
  return video;
}

// The order of the fields matters: services and p are built from parts of headless, so headless
// must come before them and outlive them. The key wait hook holds this object's address, so a desk
// must stay where it was made.
struct ResidentDesk {
  explicit ResidentDesk(int16_t rows = 25) {
    p.data = data.paths();
    p.settings = DisplaySettings{14, 7, 1, rows};
    p.command_line = "/R";
    headless.platform.resident = &services;
    services.SetInterruptedScreen(InterruptedScreen());
    // Stores a whole copy of the screen at each key wait, so later drawing does not change what a
    // test looks at.
    headless.keyboard.OnWait([this] { seen.push_back(headless.video); });
  }

  // Runs the road until the script ends; the road's own status otherwise.
  std::optional<int> Run() {
    // A sleeping road does not return by itself; the scripted services leave it by throwing once
    // the script has run out. An empty result therefore means "still resident", a number means the
    // road ended. ResidentFailure is not caught here and reaches the test.
    try {
      return RunResidentRoad(p);
    } catch (const ScriptedResidentServices::ScriptEnded&) {
      return std::nullopt;
    }
  }
  void Keys(std::string_view keys) { headless.keyboard.Type(keys); }
  const std::string& console() const { return headless.console.text(); }

  HeadlessPlatform headless;
  ScriptedResidentServices services{headless.video};
  testing::TestDataDir data;
  Program p{headless.platform};
  std::vector<VideoMemory> seen;  // at every key wait
};

bool SameScreen(const VideoMemory& a, const VideoMemory& b) {
  return a.rows() == b.rows() && a.CopyOut() == b.CopyOut() && a.cursor().row == b.cursor().row &&
         a.cursor().col == b.cursor().col;
}

TEST(ResidentModeTest, InstallsWithTheBannerAndSleepsUntilTheHotKey) {
  ResidentDesk desk;
  EXPECT_EQ(desk.Run(), std::nullopt);
  EXPECT_EQ(desk.console(), kBanner);
  // The log is compared whole, so order counts: the hot key and the wake-up query are defined
  // before CallMultiplex, and memory is trimmed only after it, with Sleep last.
  const std::vector<std::string> expected = {
      "DefineHotKey 07 00 78",          "DefineWakeUpQuery D1A1 D1A1",
      "CallMultiplex D1A1 D1A1",        "TrimMemory -700000",
      "TrimMemory 12000",               "Sleep A1D1 A1D1 " + desk.p.data.directory + "dmswap.$$$",
  };
  EXPECT_EQ(desk.services.log(), expected);
}

TEST(ResidentModeTest, ASecondCopyWritesTwoEmptyLinesAndEnds) {
  ResidentDesk desk;
  desk.services.SetMultiplexAnswer(kAnswerValue);
  EXPECT_EQ(desk.Run(), 0);
  EXPECT_EQ(desk.console(), "\n\n");
  // CallMultiplex being the last entry shows that the second copy neither trimmed memory nor went
  // to sleep.
  EXPECT_EQ(desk.services.log().back(), "CallMultiplex D1A1 D1A1");
}

TEST(ResidentModeTest, NoHotKeyMeansNoInstallationButASecondCopyStillFindsTheFirst) {
  ResidentDesk alone;
  alone.services.SetHotKeyStatus(Status::Error("no way to see Ctrl and Shift here"));
  // The hot key's error is held back until the multiplex call has gone unanswered. Throwing at
  // once would keep the second desk below from finding the first copy and ending with 0.
  EXPECT_THROW(alone.Run(), ResidentFailure);
  EXPECT_EQ(alone.console(), "");
  EXPECT_EQ(alone.services.log().back(), "CallMultiplex D1A1 D1A1");

  ResidentDesk second;
  second.services.SetHotKeyStatus(Status::Error("no way to see Ctrl and Shift here"));
  second.services.SetMultiplexAnswer(kAnswerValue);
  EXPECT_EQ(second.Run(), 0);
  EXPECT_EQ(second.console(), "\n\n");
}

TEST(ResidentModeTest, AnotherCopysQueryIsAnsweredWhileAsleep) {
  ResidentDesk desk;
  desk.services.Query(kQueryValue);
  desk.services.Query(kQueryValue);
  desk.Run();
  EXPECT_EQ(desk.console(), kBanner + kAlreadyInstalled + kAlreadyInstalled);
  // One sleep after installing and one after each of the two queries.
  EXPECT_EQ(desk.services.screens_at_sleep().size(), 3u);
  EXPECT_TRUE(desk.seen.empty());  // no menu
}

TEST(ResidentModeTest, EveryActivationShowsTheMenuAndGivesTheScreenBack) {
  ResidentDesk desk;
  for (int i = 0; i < 20; ++i) desk.services.HotKey();
  desk.Keys("");  // every key wait answers Esc
  desk.Run();
  ASSERT_EQ(desk.seen.size(), 20u);
  for (const VideoMemory& menu : desk.seen) {
    EXPECT_EQ(TextAt(menu, 7, 20, 12), "DIALMAP v4.0");
    EXPECT_EQ(TextAt(menu, 20, 31, 19), " [U] Uninstall TSR ");
    // 0x17 is colour 7 on background 1, the second and third numbers of the desk's display
    // settings.
    EXPECT_EQ(testing::AttrAt(menu, 20, 31), 0x17);
    EXPECT_TRUE(SameScreen(menu, desk.seen.front()));
  }
  const auto& slept = desk.services.screens_at_sleep();
  // 20 activations give 21 sleeps. The first, at index 0, comes before any activation, so the loop
  // starts at 1.
  ASSERT_EQ(slept.size(), 21u);
  for (size_t i = 1; i < slept.size(); ++i) {
    EXPECT_TRUE(SameScreen(slept[i], InterruptedScreen())) << "after activation " << i;
  }
}

TEST(ResidentModeTest, AMenuOfFiftyRowsGivesBackTwentyFive) {
  ResidentDesk desk(50);
  desk.services.HotKey();
  desk.Keys("9");
  desk.Run();
  ASSERT_EQ(desk.seen.size(), 1u);
  EXPECT_EQ(desk.seen[0].rows(), 50);
  // The button stands 13 rows lower than on the menu of 25 rows, at 33 instead of 20.
  EXPECT_EQ(TextAt(desk.seen[0], 33, 31, 19), " [U] Uninstall TSR ");
  EXPECT_TRUE(SameScreen(desk.services.screens_at_sleep().back(), InterruptedScreen()));
}

TEST(ResidentModeTest, UninstallGrantedGivesTheScreenBackAndEnds) {
  for (const char* key : {"U", "u"}) {
    ResidentDesk desk;
    desk.services.HotKey();
    desk.services.HotKey();  // never reached
    desk.Keys(key);
    EXPECT_EQ(desk.Run(), 0) << key;
    EXPECT_EQ(desk.console(), kBanner + "\n\nDIALMAP uninstalled!\n");
    // The entry before the last: permission is asked before the program ends.
    EXPECT_EQ(desk.services.log().end()[-2], "CanUninstall");
    EXPECT_EQ(desk.services.log().back(), "EndProgram");
    // The road ends without another sleep, so the live screen is checked, not the list of screens
    // at sleep.
    EXPECT_TRUE(SameScreen(desk.headless.video, InterruptedScreen()));
  }
}

TEST(ResidentModeTest, UninstallRefusedExplainsAndSleepsAgain) {
  ResidentDesk desk;
  desk.services.SetCanUninstall(false);
  desk.services.HotKey();
  desk.services.HotKey();
  desk.Keys("Ux");  // U, then any key at the explanation; the next menu gets Esc
  desk.Run();
  // Three key waits: the first menu, the explanation, and the menu of the second activation.
  ASSERT_EQ(desk.seen.size(), 3u);
  const VideoMemory& explained = desk.seen[1];
  EXPECT_EQ(RowTrimmed(explained, 1),
            "DIALMAP cannot be uninstalled at this time.  Usually this happens because");
  EXPECT_EQ(RowTrimmed(explained, 2),
            "another program is in memory at the same time as DIALMAP.  Make sure that");
  EXPECT_EQ(RowTrimmed(explained, 3),
            "all programs have been EXITed from properly before attempting to uninstall.");
  EXPECT_EQ(RowTrimmed(explained, 4), "");
  EXPECT_EQ(RowTrimmed(explained, 5),
            "The program will remain in memory, and can be popped up with [CTRL][SHIFT].");
  EXPECT_EQ(TextAt(explained, 25, 28, 25), "Press any key to continue");
  const auto& slept = desk.services.screens_at_sleep();
  ASSERT_EQ(slept.size(), 3u);
  EXPECT_TRUE(SameScreen(slept[1], InterruptedScreen()));
  EXPECT_EQ(TextAt(desk.seen[2], 7, 20, 12), "DIALMAP v4.0");  // the menu afresh
}

}  // namespace
}  // namespace dialmap
