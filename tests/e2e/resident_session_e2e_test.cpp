// The session as its user lives with it: output held, not lost, while the
// menu is up; the same menu and the same screen back however often the hot
// key is pressed, with nothing piling up in the host; a resize while
// relaying or in the menu; the child's own kitty keyboard flags kept.
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/probe_output.h"
#include "platform/terminal/frame.h"
#include "e2e/harness/process_stats.h"
#include "e2e/harness/screen_compare.h"
#include "e2e/resident_reference.h"
#include "e2e/resident_session.h"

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
  ASSERT_TRUE(resident.WaitInstalled());
  TerminalEmulator reference(session.terminal().rows(), session.terminal().cols());
  reference.Feed(BannerBytes() + std::string(probe::kPrompt));
  TypeAndFeed(resident, reference, "draw main");
  ASSERT_TRUE(SettlesOn(session, reference));
  const std::string received = resident.log().Bytes();

  std::string first_menu;
  HostFigures settled;
  for (int i = 1; i <= kActivations; ++i) {
    SCOPED_TRACE("activation " + std::to_string(i));
    resident.Chord();
    ASSERT_TRUE(resident.WaitForMenu());
    ASSERT_TRUE(session.WaitQuiet());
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

class ResidentResizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResidentResizeTest, TheChildAndTheScreenFollowTheNewSize) {
  const ResizeCase& c = GetParam();
  ResidentSession resident;
  PtySession& session = resident.session();
  ASSERT_TRUE(resident.WaitInstalled());
  TerminalEmulator reference(25, 80);
  reference.Feed(BannerBytes() + std::string(probe::kPrompt));
  TypeAndFeed(resident, reference, c.screen == probe::Screen::kMain ? "draw main" : "draw alt");
  ASSERT_TRUE(SettlesOn(session, reference));
  // The child sees every size while relaying, only the last one after the
  // menu: so does the reference.
  const auto resize = [&] {
    for (const TerminalSize& size : c.sizes) {
      session.Resize(size.rows, size.cols);
      if (!c.in_menu) reference.SetSize(size.rows, size.cols);
      session.WaitQuiet();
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
  EXPECT_TRUE(SettlesOn(session, reference)) << "after the menu";
  TypeAndFeed(resident, reference, "size");
  EXPECT_TRUE(SettlesOn(session, reference)) << "the child's size";
  const TerminalSize last = c.sizes.back();
  EXPECT_TRUE(session.screen().Contains(
      "size " + std::to_string(last.rows) + "x" + std::to_string(last.cols)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResidentResizeTest, ::testing::ValuesIn(kResizeCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace dialmap::e2e
