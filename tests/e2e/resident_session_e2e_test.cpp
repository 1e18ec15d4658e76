// The session as its user lives with it: output held, not lost, while the
// menu is up; the same menu and the same screen back however often the hot
// key is pressed, with nothing piling up in the host; a resize while
// relaying or in the menu; the child's own kitty keyboard flags kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <numeric>
#include <regex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/harness/probe_output.h"
#include "e2e/harness/process_stats.h"
#include "e2e/harness/screen_compare.h"
#include "e2e/resident_reference.h"
#include "e2e/resident_session.h"
#include "platform/terminal/frame.h"

namespace dialmap::e2e {
namespace {

namespace k = kitty_keys;

// Text and DOS colours of every cell, the cursor and the screen buffer.
std::string Picture(const TerminalEmulator& t) {
  std::string picture = t.Dump();
  for (int row = 1; row <= t.rows(); ++row) {
    for (int col = 1; col <= t.cols(); ++col) {
      const DosColors colors = t.DosColorsAt(row, col);
      picture += static_cast<char>('A' + colors.fg + 1);
      picture += static_cast<char>('A' + colors.bg + 1);
    }
    picture += '\n';
  }
  return picture;
}

bool HasOutput(const PtySession& session, const std::string& bytes) {
  return session.output().find(bytes) != std::string::npos;
}

TEST(ResidentSessionE2eTest, OutputHeldWhileTheMenuIsUpFlowsOnWithNothingLost) {
  // A slow start to press the chord in, then far more than the pty holds:
  // the child is left blocked in its writes while the menu is up.
  constexpr int kSlowLines = 200;
  constexpr int kLines = 50000;
  ResidentSession resident;
  PtySession& session = resident.session();
  ASSERT_TRUE(resident.WaitInstalled());
  resident.Command("flood " + std::to_string(kSlowLines) + " 1");
  resident.Command("flood " + std::to_string(kLines));
  ASSERT_TRUE(session.WaitUntil([&] { return HasOutput(session, probe::FloodLine(10)); },
                                "the flood to begin"));
  resident.Chord();
  ASSERT_TRUE(resident.WaitForMenu());
  // Only quiet can say that the flood has stopped.
  ASSERT_TRUE(session.WaitQuiet(Milliseconds(500)));
  ASSERT_TRUE(resident.WaitForMenu()) << "still up, the flood frozen";
  const size_t shown = probe::FloodNumbers(session.output()).size();
  EXPECT_FALSE(HasOutput(session, probe::FloodDone(kLines)));

  session.keyboard().Tap(k::kEscape);
  ASSERT_TRUE(session.WaitUntil([&] { return HasOutput(session, probe::FloodDone(kLines)); },
                                "the end of the flood", Milliseconds(60000)));
  std::vector<int> expected(kSlowLines + kLines);
  std::iota(expected.begin(), expected.begin() + kSlowLines, 1);
  std::iota(expected.begin() + kSlowLines, expected.end(), 1);
  EXPECT_TRUE(probe::FloodNumbers(session.output()) == expected)
      << "every line once, in order; " << shown << " came before the menu";
}

// The menu over the session is drawn as the user's terminal wants it, as
// a plain run's is: under the C locale through the line-drawing set, not
// one byte outside ASCII, and under NO_COLOR without colour.
TEST(ResidentSessionE2eTest, TheMenuFollowsTheLocaleAndNoColor) {
  ResidentSession resident({.env = {{"LC_ALL", "C"}, {"NO_COLOR", "1"}}});
  PtySession& session = resident.session();
  ASSERT_TRUE(resident.WaitInstalled());
  const size_t from = session.output().size();
  resident.Chord();
  ASSERT_TRUE(resident.WaitForMenu());
  ASSERT_TRUE(resident.WaitForWholeMenu());
  EXPECT_EQ(session.TextAt(6, 18, 3), "┌──");
  EXPECT_EQ(session.TextAt(1, 1, 3), "▒▒▒");
  const std::string menu = session.output().substr(from);
  EXPECT_NE(menu.find("\x1b(0"), std::string::npos);
  EXPECT_TRUE(std::all_of(menu.begin(), menu.end(), [](char c) { return (c & 0x80) == 0; }))
      << Printable(menu);
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(menu.begin(), menu.end(), sgr); it != std::sregex_iterator(); ++it) {
    EXPECT_FALSE(std::regex_search((*it)[1].str(), std::regex("(^|;)(3|4|9|10)[0-9]"))) << (*it)[0];
  }
  EXPECT_TRUE(resident.LeaveMenu());
}

// Installed, the probe has drawn its main screen after the banner, and
// `reference` shows the same.
::testing::AssertionResult InstalledOverTheMainScreen(ResidentSession& resident,
                                                      TerminalEmulator& reference) {
  if (::testing::AssertionResult installed = resident.WaitInstalled(); !installed) return installed;
  reference.Feed(BannerBytes() + std::string(probe::kPrompt));
  TypeAndFeed(resident, reference, "draw main");
  return SettlesOn(resident, reference);
}

struct HostFigures {
  int descriptors = 0;
  long resident_kb = 0;
};

HostFigures FiguresOf(pid_t pid) {
  return {OpenDescriptors(pid).value_or(-1), ResidentKilobytes(pid).value_or(-1)};
}

// Each activation afresh: the bar back on item 1 though the last one moved
// it, the same menu, the same screen after it, no descriptor and no
// memory kept from one to the next.
TEST(ResidentSessionE2eTest, TwentyActivationsInARowAreTheSame) {
  constexpr int kActivations = 20;
  // Past what the allocator keeps for itself after the first few.
  constexpr long kMemorySlackKb = 1024;
  ResidentSession resident;
  PtySession& session = resident.session();
  TerminalEmulator reference(session.terminal().rows(), session.terminal().cols());
  ASSERT_TRUE(InstalledOverTheMainScreen(resident, reference));
  const std::string received = resident.log().Bytes();

  std::string first_menu;
  HostFigures settled;
  for (int i = 1; i <= kActivations; ++i) {
    SCOPED_TRACE("activation " + std::to_string(i));
    resident.Chord();
    ASSERT_TRUE(resident.WaitForMenu());
    ASSERT_TRUE(resident.WaitForWholeMenu());
    if (i == 1) first_menu = Picture(session.terminal());
    EXPECT_EQ(Picture(session.terminal()), first_menu);
    session.keyboard().Tap(k::kDown);
    ASSERT_TRUE(resident.LeaveMenu());
    ASSERT_TRUE(SameScreen(session.terminal(), reference));
    if (i == 2) settled = FiguresOf(session.pid());
  }
  EXPECT_EQ(resident.log().Bytes(), received);
  const HostFigures last = FiguresOf(session.pid());
  EXPECT_EQ(last.descriptors, settled.descriptors);
  EXPECT_LE(last.resident_kb, settled.resident_kb + kMemorySlackKb)
      << "from " << settled.resident_kb << " kB after the second activation";
}

// A resize at each moment of an activation; the sizes the terminal goes
// through, the last one the session's from then on.
struct ResizeCase {
  const char* name;
  probe::Screen screen;
  bool in_menu;
  std::vector<TerminalSize> sizes;
};
void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

const ResizeCase kResizeCases[] = {
    {"WhileRelaying", probe::Screen::kMain, false, {{30, 100}}},
    {"WhileRelayingOnTheAlternateScreen", probe::Screen::kAlternate, false, {{28, 90}}},
    {"InTheMenu", probe::Screen::kMain, true, {{30, 100}}},
    {"InTheMenuOnTheAlternateScreen", probe::Screen::kAlternate, true, {{40, 120}}},
    // Too small for the menu (its notice), then large enough again: the
    // menu is drawn anew, rows the terminal dropped included.
    {"InTheMenuTooSmallThenLarger", probe::Screen::kMain, true, {{20, 70}, {26, 82}}},
    {"InTheMenuShrunkOnTheAlternateScreen", probe::Screen::kAlternate, true, {{24, 80}, {25, 80}}},
};

// The menu drawn anew for a resize to `size`, from the output's byte
// `from` on: its whole picture where the size shows it (24 rows with one
// row left out), else the size notice that names the size.
::testing::AssertionResult MenuDrawnAt(PtySession& session, size_t from, TerminalSize size) {
  const bool shows = size.rows >= 24 && size.cols >= 80;
  const int last_row = std::min(size.rows, 25);
  const std::string notice =
      "this one is " + std::to_string(size.cols) + " x " + std::to_string(size.rows);
  return session.WaitFor(
      [&](const TerminalEmulator& t) {
        if (session.output().size() <= from) return false;
        return shows ? ResidentMenuDrawnWhole(t, last_row) : t.Contains(notice);
      },
      shows ? "the menu drawn again" : "the notice \"" + notice + "\"");
}

class ResidentResizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResidentResizeTest, TheChildAndTheScreenFollowTheNewSize) {
  const ResizeCase& c = GetParam();
  ResidentSession resident;
  PtySession& session = resident.session();
  ASSERT_TRUE(resident.WaitInstalled());
  TerminalEmulator reference(25, 80);
  reference.Feed(BannerBytes() + std::string(probe::kPrompt));
  TypeAndFeed(resident, reference, c.screen == probe::Screen::kMain ? "draw main" : "draw alt");
  ASSERT_TRUE(SettlesOn(resident, reference));
  // The child sees every size while relaying (its size marker says so),
  // only the last one after the menu: so does the reference. In the menu
  // each size has its picture.
  const auto resize = [&] {
    for (const TerminalSize& size : c.sizes) {
      const size_t from = session.output().size();
      session.Resize(size.rows, size.cols);
      if (!c.in_menu) reference.SetSize(size.rows, size.cols);
      EXPECT_TRUE(c.in_menu ? MenuDrawnAt(session, from, size)
                            : resident.log().WaitForSize(session, from, size.rows, size.cols));
    }
    if (c.in_menu) reference.SetSize(c.sizes.back().rows, c.sizes.back().cols);
  };
  if (!c.in_menu) resize();
  resident.Chord();
  ASSERT_TRUE(resident.WaitForMenu());
  if (c.in_menu) {
    resize();
    ASSERT_TRUE(resident.WaitForMenu()) << "drawn again at " << session.terminal().rows() << "x"
                                        << session.terminal().cols();
  }
  ASSERT_TRUE(resident.LeaveMenu());
  EXPECT_TRUE(SettlesOn(resident, reference)) << "after the menu";
  TypeAndFeed(resident, reference, "size");
  EXPECT_TRUE(SettlesOn(resident, reference)) << "the child's size";
  const TerminalSize last = c.sizes.back();
  EXPECT_TRUE(session.screen().Contains(
      "size " + std::to_string(last.rows) + "x" + std::to_string(last.cols)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResidentResizeTest, ::testing::ValuesIn(kResizeCases),
                         [](const auto& c) { return std::string(c.param.name); });

// The child's own kitty flags, pushed on the screen it is on: its keys
// come in them, before the menu and after, and the real terminal's stacks
// hold only the host's push.
struct ChildFlagsCase {
  const char* name;
  const char* setup;  // the probe's first commands
  ScreenBuffer screen;
  int flags;
  const char* keys;   // 'a', Esc, Ctrl+a in the child's flags
  // What the child gets of the chord itself: the presses before the menu,
  // their releases after it.
  const char* chord;
};
void PrintTo(const ChildFlagsCase& c, std::ostream* out) { *out << c.name; }

const ChildFlagsCase kChildFlagsCases[] = {
    {"DisambiguateOnTheMainScreen", "push 1", ScreenBuffer::kMain, 1, "a\x1b[27u\x1b[97;5u", ""},
    {"EveryKeyAndReleaseOnTheAlternateScreen", "draw alt\npush 11", ScreenBuffer::kAlternate, 11,
     "\x1b[97u\x1b[97;1:3u\x1b[27u\x1b[27;1:3u"
     "\x1b[57442;5u\x1b[97;5u\x1b[97;5:3u\x1b[57442;5:3u",
     "\x1b[57442;5u\x1b[57441;6u\x1b[57441;6:3u\x1b[57442;5:3u"},
};

void PressTheKeys(PtySession& session) {
  session.keyboard().Tap('a');
  session.keyboard().Tap(k::kEscape);
  session.keyboard().Chord({k::kLeftControl, 'a'});
}

// What the probe received after `before`, once it is as long as
// `expected`; else all that reached it (its marker says so).
std::string ReceivedAfter(ResidentSession& resident, const std::string& before,
                          std::string_view expected) {
  const ProbeLog& log = resident.log();
  const auto enough = [&] { return log.Bytes().size() >= before.size() + expected.size(); };
  if (!resident.session().WaitUntil(enough, "the keys", kDefaultWait, log.wake_fd())) {
    log.Mark(resident.session());  // all that reached it is in the log
  }
  return Printable(log.Bytes().substr(before.size()));
}

class ResidentChildFlagsTest : public ::testing::TestWithParam<ChildFlagsCase> {};

TEST_P(ResidentChildFlagsTest, KeysComeInTheChildsFlagsAroundTheMenu) {
  const ChildFlagsCase& c = GetParam();
  ResidentSession resident({.init = std::string(c.setup) + "\nquery\nprompt"});
  PtySession& session = resident.session();
  const ProbeLog& log = resident.log();
  ASSERT_TRUE(resident.WaitInstalled());
  ASSERT_TRUE(log.WaitForReceived(session, "\x1b[?" + std::to_string(c.flags) + "u"))
      << "the host answers the child's query";

  std::string before = log.Bytes();
  PressTheKeys(session);
  EXPECT_EQ(ReceivedAfter(resident, before, c.keys), Printable(c.keys));

  before = log.Bytes();
  resident.Chord();
  ASSERT_TRUE(resident.WaitForMenu());
  // Esc goes down for the menu and comes up after it: the child, which
  // never saw it go down, does not see it come up.
  session.keyboard().Down(k::kEscape);
  ASSERT_TRUE(session.WaitFor(
      [](const TerminalEmulator& t) { return t.TextAt(18, 28, 14) != "9) Exit to DOS"; },
      "the menu to go"));
  ASSERT_TRUE(log.Mark(session)) << "the session's screen back";
  session.keyboard().Up(k::kEscape);
  PressTheKeys(session);
  const std::string expected = std::string(c.chord) + c.keys;
  EXPECT_EQ(ReceivedAfter(resident, before, expected), Printable(expected));

  const KittyFlagStacks& stacks = session.terminal().kitty_stacks();
  EXPECT_EQ(session.terminal().screen_buffer(), c.screen);
  EXPECT_EQ(stacks.Pushes(ScreenBuffer::kMain), 1u);
  EXPECT_EQ(stacks.Current(ScreenBuffer::kMain), kitty_flags::kAll);
  const bool on_alternate = c.screen == ScreenBuffer::kAlternate;
  EXPECT_EQ(stacks.Pushes(ScreenBuffer::kAlternate), on_alternate ? 1u : 0u);
  EXPECT_EQ(session.terminal().kitty_flags(), kitty_flags::kAll);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResidentChildFlagsTest, ::testing::ValuesIn(kChildFlagsCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Keys typed right after the one that closes the menu reach the terminal
// in the same read: they are the session's, in order, as if typed after
// the menu closed.
TEST(ResidentSessionE2eTest, KeysTypedRightAfterTheMenusLastKeyReachTheSession) {
  ResidentSession resident;
  PtySession& session = resident.session();
  ASSERT_TRUE(resident.WaitInstalled());
  for (KeyId closing : {KeyId{k::kEscape}, KeyId{'9'}}) {
    SCOPED_TRACE(closing == k::kEscape ? "Esc" : "9");
    resident.Chord();
    ASSERT_TRUE(resident.WaitForMenu());
    ASSERT_TRUE(resident.WaitForWholeMenu());
    const std::string before = resident.log().Bytes();
    session.Together([&] {
      session.keyboard().Tap(closing);
      session.Type("write after\r");
    });
    EXPECT_EQ(ReceivedAfter(resident, before, "write after\r"), Printable("write after\r"));
    EXPECT_FALSE(ResidentMenuShown(session.terminal()));
  }
}

// A key event cut in two whose rest comes too late (a slow link): what
// came is dropped, never typed into the session as text.
TEST(ResidentSessionE2eTest, AKeyEventCutPastTheWaitForItsRestIsNotTypedIntoTheSession) {
  ResidentSession resident;
  PtySession& session = resident.session();
  ASSERT_TRUE(resident.WaitInstalled());
  const std::string before = resident.log().Bytes();
  session.Send("\x1b[57442;");
  // Only time says it: the host drops the cut event unseen after 500 ms.
  ASSERT_TRUE(session.WaitQuiet(Milliseconds(800)));
  resident.Command("write after");
  EXPECT_EQ(ReceivedAfter(resident, before, "write after\r"), Printable("write after\r"));
}

// Stopped from outside while the menu is drawn over a session on the
// alternate screen (the host goes on at once here: its process group has
// no job control), the host takes the terminal again on that screen, and
// the session's screen comes back there when the menu closes.
TEST(ResidentSessionE2eTest, AStopUnderTheMenuComesBackOnTheSessionsScreen) {
  ResidentSession resident({.init = "prompt\ndraw alt"});
  PtySession& session = resident.session();
  ASSERT_TRUE(session.WaitForText("DIALMAP PROBE ALTERNATE SCREEN"));
  resident.Chord();
  ASSERT_TRUE(resident.WaitForMenu());
  const size_t from = session.output().size();
  session.Signal(SIGTSTP);
  ASSERT_TRUE(session.WaitUntil(
      [&] {
        const size_t left = session.output().find("\x1b[?1049l", from);
        return left != std::string::npos &&
               session.output().find("Exit to DOS", left) != std::string::npos;
      },
      "the terminal given back and the menu drawn again"));
  ASSERT_TRUE(resident.LeaveMenu());
  EXPECT_TRUE(session.alt_screen());
  EXPECT_TRUE(session.screen().Contains("DIALMAP PROBE ALTERNATE SCREEN")) << session.Dump();
}

}  // namespace
}  // namespace dialmap::e2e
