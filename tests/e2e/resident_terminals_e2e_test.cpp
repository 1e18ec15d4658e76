// `dialmap /R` as it does today in more real terminals, the probe child as
// the session's shell. Konsole, st and Alacritty neither speak the kitty
// keyboard protocol nor answer the mode query for focus reports, so /R is
// refused there, with its message and status 1; foot (on sway, no X) speaks
// the protocol in full, so /R installs, Ctrl+Shift opens the menu and Esc
// gives the screen back. Each skips where its packages are missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/harness/real_terminal.h"
#include "e2e/harness/terminal_catalog.h"
#include "e2e/resident_session.h"

namespace dialmap::e2e {
namespace {

using T = TerminalName;

enum class Outcome { kRefused, kInstalls };

struct Case {
  TerminalName terminal;
  Outcome outcome;
};

void PrintTo(const Case& c, std::ostream* out) { *out << SpecOf(c.terminal).label; }

const Case kCases[] = {
    // Refused until the X11 source also takes the focus reports the terminal
    // sends unasked, or X's input focus on its window, as its gate.
    {T::kKonsole, Outcome::kRefused},
    {T::kSt, Outcome::kRefused},
    {T::kAlacritty, Outcome::kRefused},
    {T::kFoot, Outcome::kInstalls},
};

// The terminal runs this: a line, dialmap ($0) with the probe ($1) as the
// user's shell, how it ended; then it stays for the screen to be read.
constexpr const char* kScript =
    "printf 'shell before\\n'; SHELL=\"$1\" \"$0\" /R; "
    "printf 'dialmap ended %s\\n' $?; exec sleep 600";

constexpr std::string_view kRefusal =
    "/R needs a terminal that reports Ctrl and Shift pressed on their own";

// The screen's rows one after the other, a long line wrapped over rows
// whole again.
std::string ScreenText(const TerminalEmulator& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows(); ++row) text += screen.RowText(row, false);
  return text;
}

class ResidentTerminalTest : public DeskTest<::testing::TestWithParam<Case>> {
 protected:
  void SetUp() override { SKIP_WITHOUT_TERMINAL(GetParam().terminal); }

  ResidentDirs dirs_;
};

TEST_P(ResidentTerminalTest, AsToday) {
  const TerminalName name = GetParam().terminal;
  ProbeLog log;
  RealTerminalOptions options{
      .argv = {"/bin/sh", "-c", kScript, DIALMAP_BINARY, DIALMAP_PROBE_CHILD},
      .env = ProbeEnvironment(DIALMAP_PROBE_CHILD, log, "prompt"),
      .working_dir = dirs_.data().path()};
  options.env["LANG"] = "C.UTF-8";
  options.env["XDG_RUNTIME_DIR"] = dirs_.runtime_dir();
  options.env["DIALMAP_SOCK"] = std::nullopt;
  const std::unique_ptr<RealTerminal> terminal = desk().Start(name, options);
  KeyDisplay& keys = desk().DisplayFor(name);
  ASSERT_TRUE(keys.Focus(terminal->window_id()));

  if (GetParam().outcome == Outcome::kRefused) {
    ASSERT_TRUE(terminal->WaitForText("dialmap ended"));
    const std::unique_ptr<TerminalEmulator> screen = terminal->Screen();
    EXPECT_NE(ScreenText(*screen).find(kRefusal), std::string::npos) << screen->Dump();
    EXPECT_TRUE(screen->Contains("dialmap ended 1")) << screen->Dump();
    EXPECT_FALSE(dirs_.StateFileExists());
    return;
  }
  ASSERT_TRUE(terminal->WaitForText("probe$"));
  const std::unique_ptr<TerminalEmulator> before = terminal->Screen();
  EXPECT_TRUE(before->Contains(kBannerTitle)) << before->Dump();
  EXPECT_TRUE(dirs_.StateFileExists());
  const ModifierKeyNames& m = keys.modifier_keys();
  ASSERT_TRUE(keys.Chord({m.control_l, m.shift_l}));
  ASSERT_TRUE(terminal->WaitFor([](const TerminalEmulator& t) { return ResidentMenuShown(t); },
                                "the menu"));
  ASSERT_TRUE(keys.Tap("Escape"));
  EXPECT_TRUE(terminal->WaitFor([&](const TerminalEmulator& t) { return t.Dump() == before->Dump(); },
                                "the screen from before the menu:\n" + before->Dump()));
}

INSTANTIATE_TEST_SUITE_P(, ResidentTerminalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& c) {
                           return std::string(SpecOf(c.param.terminal).label);
                         });

}  // namespace
}  // namespace dialmap::e2e
