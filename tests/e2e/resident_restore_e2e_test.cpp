// The session's screen given back exactly after the menu: the probe draws
// its known screen (wide and combining characters, line graphics, margins,
// origin mode, a hidden cursor, a cursor shape, modes) on the main or the
// alternate screen, the menu comes up, runs an item or two, and goes; the
// terminal must then look as a terminal that saw only the child's output,
// the child must have received none of the menu's keys, and what the child
// writes next must land as it would have without the menu.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "e2e/harness/probe_output.h"
#include "e2e/harness/screen_compare.h"
#include "e2e/resident_reference.h"
#include "e2e/resident_session.h"

namespace dialmap::e2e {
namespace {

namespace k = kitty_keys;
using probe::Screen;

constexpr std::string_view kPagePrompt = "Press [P] to print page, any other key to continue";

// What the menu is made to do between the chord and the final Esc.
using MenuVisit = std::function<::testing::AssertionResult(ResidentSession&)>;

::testing::AssertionResult MenuOnly(ResidentSession&) { return ::testing::AssertionSuccess(); }

// Item 6, Esc at each page prompt until the menu is back.
::testing::AssertionResult CityList(ResidentSession& resident) {
  PtySession& session = resident.session();
  session.Type("6");
  for (int page = 0; page < 10; ++page) {
    if (auto r = session.WaitForText(kPagePrompt); !r) return r;
    const std::string first_row = session.RowText(1);
    session.keyboard().Tap(k::kEscape);
    auto next = session.WaitFor(
        [&](const TerminalEmulator& t) { return t.RowText(1) != first_row; },
        "the next page or the menu");
    if (!next) return next;
    // The menu's backdrop, even half drawn: no more Esc, it would leave.
    if (session.TextAt(1, 1, 1) == "\u2591") return resident.WaitForMenu();
  }
  return ::testing::AssertionFailure() << "the city list did not end";
}

// Item 5, 50 rows: the menu comes back on a 50-row screen.
::testing::AssertionResult FiftyRows(ResidentSession& resident) {
  PtySession& session = resident.session();
  session.Type("5");
  if (auto r = session.WaitForText("Choose text mode:"); !r) return r;
  session.Type("3\r");
  return resident.WaitForMenu(19);
}

struct RestoreCase {
  const char* name;
  Screen screen;
  int rows;
  int cols;
  MenuVisit visit;
  // A probe command before the draw; DECRC after the menu must find the
  // cursor it saved (DECSC), or none if it saved none.
  const char* before = nullptr;
};
void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

// Above the margins the draw sets, with a pen of its own.
constexpr const char* kSaveCursorHigh = "write \\e[2;5H\\e[32;45m\\e7\\e[0m";
// A pen and a place, nothing saved: DECRC then takes the cursor home in
// the plain pen, as after a reset.
constexpr const char* kNothingSaved = "write \\e[2;5H\\e[32;45m";

const RestoreCase kCases[] = {
    {"MainScreen", Screen::kMain, 25, 80, MenuOnly},
    {"AlternateScreen", Screen::kAlternate, 25, 80, MenuOnly},
    {"MainScreenAfterCityList", Screen::kMain, 25, 80, CityList},
    {"AlternateScreenAfterCityList", Screen::kAlternate, 25, 80, CityList},
    {"MainScreenAfterFiftyRowMenu", Screen::kMain, 50, 100, FiftyRows},
    {"AlternateScreenAfterFiftyRowMenu", Screen::kAlternate, 50, 100, FiftyRows},
    {"MainScreenWithCursorSavedAboveMargins", Screen::kMain, 25, 80, MenuOnly, kSaveCursorHigh},
    {"MainScreenWithCursorSavedAfterCityList", Screen::kMain, 25, 80, CityList, kSaveCursorHigh},
    {"MainScreenWithNothingSaved", Screen::kMain, 25, 80, MenuOnly, kNothingSaved},
    // The 25-row menu on the terminal's 24 rows.
    {"MainScreenOf24RowsAfterCityList", Screen::kMain, 24, 80, CityList},
    {"AlternateScreenOf24RowsAfterCityList", Screen::kAlternate, 24, 80, CityList},
};

class ResidentRestoreTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(ResidentRestoreTest, TheScreenComesBackAsTheChildLeftIt) {
  const RestoreCase& c = GetParam();
  const std::string draw = c.screen == Screen::kMain ? "draw main" : "draw alt";
  ResidentSession resident({.init = "prompt", .rows = c.rows, .cols = c.cols});
  ASSERT_TRUE(resident.WaitInstalled());
  TerminalEmulator reference(c.rows, c.cols);
  // DECRC with nothing saved takes xterm's cursor home in the plain pen;
  // libvterm's saved pen starts zeroed (black), so it is saved outright.
  reference.Feed("\x1b" "7" + BannerBytes() + std::string(probe::kPrompt));
  if (c.before != nullptr) TypeAndFeed(resident, reference, c.before);
  TypeAndFeed(resident, reference, draw);
  ASSERT_TRUE(SettlesOn(resident, reference)) << "before the menu";

  const std::string received = resident.log().Bytes();
  resident.Chord();
  ASSERT_TRUE(resident.WaitForMenu());
  ASSERT_TRUE(c.visit(resident));
  ASSERT_TRUE(resident.LeaveMenu());
  EXPECT_TRUE(SettlesOn(resident, reference)) << "after the menu";
  EXPECT_EQ(Printable(resident.log().Bytes()), Printable(received));

  // Margins, origin mode, the pen and G1 still in force where the child
  // set them: the next output lands as it would have.
  TypeAndFeed(resident, reference, "write \\e[2;3Hafter\\x0eqq\\x0f\\e[99;1H\\n\\nlast");
  EXPECT_TRUE(SettlesOn(resident, reference)) << "the child's next output";
  if (c.before != nullptr) {
    TypeAndFeed(resident, reference, "write \\e8@");
    EXPECT_TRUE(SettlesOn(resident, reference)) << "the cursor the child saved";
  }
  if (c.screen == Screen::kAlternate) {
    TypeAndFeed(resident, reference, "alt off");
    EXPECT_TRUE(SettlesOn(resident, reference)) << "the main screen under the alternate one";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResidentRestoreTest, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace dialmap::e2e
