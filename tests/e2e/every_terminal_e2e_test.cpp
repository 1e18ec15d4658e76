// The harness's real terminals, each with the probe child as its program:
// it comes up at the size asked for and its screen reads back; keys typed
// while it has the focus arrive, and keys typed while a window of the
// test's has it do not (typed first, they are missing when the later ones
// have come); and a picture of an X terminal's window shows a change drawn
// on its screen, and is the same pixel for pixel once the change is undone.
// One display of each kind serves the whole suite; each terminal skips
// where its packages are missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/terminal_catalog.h"
#include "e2e/harness/x_windows.h"

namespace dialmap::e2e {
namespace {

class EveryTerminalTest : public DeskTest<::testing::TestWithParam<TerminalProfile>> {
 protected:
  void SetUp() override { SKIP_WITHOUT_TERMINAL(GetParam().name); }

  // The probe in the terminal, its first lines shown, the terminal focused.
  std::unique_ptr<RealTerminal> StartProbe(const ProbeLog& log) {
    auto terminal = desk().Start(
        GetParam().name,
        RealTerminalOptions{.argv = {DIALMAP_PROBE_CHILD},
                            .env = ProbeEnvironment(DIALMAP_PROBE_CHILD, log,
                                                    "size\nwrite probe ready\\r\\n")});
    EXPECT_TRUE(terminal->WaitForText("probe ready"));
    EXPECT_TRUE(keys().Focus(terminal->window_id()));
    return terminal;
  }

  KeyDisplay& keys() { return desk().DisplayFor(GetParam().name); }

  // A probe command line typed into the focused window.
  bool TypeLine(const std::string& line) { return keys().Type(line) && keys().Tap("Return"); }

};

TEST_P(EveryTerminalTest, ComesUpAtItsSizeAndTakesKeysOnlyWhenFocused) {
  ProbeLog log;
  const std::unique_ptr<RealTerminal> terminal = StartProbe(log);
  const std::unique_ptr<TerminalEmulator> start = terminal->Screen();
  EXPECT_EQ(start->RowText(1), "size 25x80") << start->Dump();
  EXPECT_EQ(start->RowText(2), "probe ready") << start->Dump();
  {
    const auto away = desk().TakeFocusAway(GetParam().name);
    ASSERT_TRUE(TypeLine("write lost-keys"));
  }
  ASSERT_TRUE(keys().Focus(terminal->window_id()));
  ASSERT_TRUE(TypeLine("write typed-keys"));
  ASSERT_TRUE(terminal->WaitForText("typed-keys"));
  EXPECT_EQ(Printable(log.Bytes()), "write typed-keys\\r");
  const std::unique_ptr<TerminalEmulator> screen = terminal->Screen();
  EXPECT_EQ(screen->RowText(3), "typed-keys") << screen->Dump();
  EXPECT_FALSE(screen->Contains("lost-keys")) << screen->Dump();
}

// Pictures are of X windows.
class EveryXTerminalTest : public EveryTerminalTest {};

TEST_P(EveryXTerminalTest, APictureShowsAChangeAndIsTheSameOnceItIsUndone) {
  ProbeLog log;
  const std::unique_ptr<RealTerminal> terminal = StartProbe(log);
  const XDisplay& display = desk().x_display();
  const std::optional<WindowPicture> before = SettledPicture(display, terminal->window_id());
  ASSERT_TRUE(before);
  // Drawn away from the cursor, which stays where it was.
  ASSERT_TRUE(TypeLine("write \\e7\\e[12;30HA CHANGE\\e8"));
  ASSERT_TRUE(terminal->WaitForText("A CHANGE"));
  EXPECT_TRUE(WaitForPicture(
      display, terminal->window_id(), [&](const WindowPicture& p) { return p != *before; },
      "the change drawn"));
  ASSERT_TRUE(TypeLine("write \\e7\\e[12;1H\\e[2K\\e8"));
  ASSERT_TRUE(terminal->WaitFor([](const TerminalEmulator& t) { return !t.Contains("A CHANGE"); },
                                "the change undone"));
  std::optional<WindowPicture> last;
  EXPECT_TRUE(WaitForPicture(
      display, terminal->window_id(),
      [&](const WindowPicture& p) {
        last = p;
        return p == *before;
      },
      "the pixels of before"))
      << (last ? DifferingBytes(*last, *before) : 0) << " bytes differ";
}

std::string Label(const ::testing::TestParamInfo<TerminalProfile>& terminal) {
  return terminal.param.label;
}

std::vector<TerminalProfile> XTerminals() {
  std::vector<TerminalProfile> terminals;
  for (const TerminalProfile& profile : AllTerminals()) {
    if (!profile.wayland) terminals.push_back(profile);
  }
  return terminals;
}

INSTANTIATE_TEST_SUITE_P(, EveryTerminalTest, ::testing::ValuesIn(AllTerminals()), Label);
INSTANTIATE_TEST_SUITE_P(, EveryXTerminalTest, ::testing::ValuesIn(XTerminals()), Label);

}  // namespace
}  // namespace dialmap::e2e
