// `dialmap /R` in more real terminals, the probe child as the session's
// shell, keys pressed as X (or sway's) key events. Where it installs, every
// Ctrl and Shift pair opens the menu and Esc, the first key after the
// chord, leaves it with the screen as it was; a chord pressed while
// another window has the focus (in tmux: while another tmux window is
// shown) does not open it, and a probe command typed afterwards reaches
// the shell. urxvt and mlterm answer the mode query for focus reports, and
// their reports gate the X server's keys; Konsole, st and Alacritty do not
// answer it: X's input focus on their window gates the chord until their
// first report. tmux and GNU screen inside xterm pass no kitty
// protocol on: the X source again, gated by tmux's reports when its
// focus-events is on, else by X's focus alone (screen sends none). urxvt
// with its ISO 14755 mode left on is refused, with the resources that turn
// it off. foot (on sway, no X) speaks the kitty protocol in full. Each
// skips where its packages are missing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "e2e/harness/multiplexers.h"
#include "e2e/harness/probe_log.h"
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
  const char* refusal_names = "";   // for kRefused: what the message must name
  const char* resources = "";       // X resources loaded before the terminal starts
  bool reports_focus = false;       // sends CSI O to the session when it loses the focus
  bool tmux_windows = false;        // a chord in another tmux window is shut out
  // An X server there too (as Xwayland would be) that is not the
  // terminal's, and STY set (as in GNU screen), so that the kitty protocol
  // is not taken: only the X server or the kernel's keyboards are left.
  bool x_beside_wayland = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << ProfileOf(c.terminal).label; }

constexpr const char* kIso14755Off = "URxvt.iso14755: false\nURxvt.iso14755_52: false\n";

const Case kCases[] = {
    {T::kKonsole, Outcome::kInstalls, "", "", true},
    {T::kSt, Outcome::kInstalls, "", "", true},
    {T::kAlacritty, Outcome::kInstalls, "", "", true},
    {T::kUrxvt, Outcome::kInstalls, "", kIso14755Off, true},
    {T::kMlterm, Outcome::kInstalls, "", "", true},
    {T::kUrxvt, Outcome::kRefused, "URxvt.iso14755: false and URxvt.iso14755_52: false"},
    {T::kTmuxFocusEventsOn, Outcome::kInstalls, "", "", true, true},
    {T::kTmuxFocusEventsOff, Outcome::kInstalls},
    {T::kScreen, Outcome::kInstalls},
    {T::kFoot, Outcome::kInstalls},
    // No keyboard under /dev/input here: refused, X's keys not taken.
    {T::kFoot, Outcome::kRefused,
     "on Wayland the X server sees only the keys of X programs, and this terminal is none (no "
     "WINDOWID, no X window of its process); no keyboard was found in /dev/input",
     "", false, false, true},
};

// The terminal runs this: a line, dialmap ($0) with the probe ($1) as the
// user's shell, how it ended; then it stays for the screen to be read.
constexpr const char* kScript =
    "printf 'shell before\\n'; SHELL=\"$1\" \"$0\" /R; "
    "printf 'dialmap ended %s\\n' $?; exec sleep 600";
constexpr const char* kBesideWayland = "export STY=dialmap-test DISPLAY=\"$X_BESIDE\"; ";

constexpr std::string_view kRefusal =
    "/R needs a terminal that reports Ctrl and Shift pressed on their own";

// The screen's rows one after the other, a long line wrapped over rows
// whole again.
std::string ScreenText(const TerminalEmulator& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows(); ++row) text += screen.RowText(row, false);
  return text;
}

std::string CaseName(const Case& c) {
  return std::string(ProfileOf(c.terminal).label) + (c.x_beside_wayland ? "WithX" : "") +
         (c.outcome == Outcome::kRefused ? "Refused" : "");
}

class ResidentTerminalTest : public DeskTest<::testing::TestWithParam<Case>> {
 protected:
  void SetUp() override { SKIP_WITHOUT_TERMINAL(GetParam().terminal); }
  void TearDown() override {
    if (*GetParam().resources != '\0') desk().x_display().LoadResources("");
  }

  // The terminal with /R started in it, focused. Where the terminal sends
  // focus reports, the probe asks for them itself, so that its log shows
  // the host has seen one.
  void Start() {
    const Case& c = GetParam();
    const std::string script = std::string(c.x_beside_wayland ? kBesideWayland : "") + kScript;
    RealTerminalOptions options{
        .argv = {"/bin/sh", "-c", script, DIALMAP_BINARY, DIALMAP_PROBE_CHILD},
        .env = ProbeEnvironment(DIALMAP_PROBE_CHILD, log_,
                                c.reports_focus ? "write \\e[?1004h\nprompt" : "prompt"),
        .working_dir = dirs_.data().path()};
    options.env["LANG"] = "C.UTF-8";
    options.env["XDG_RUNTIME_DIR"] = dirs_.runtime_dir();
    options.env["DIALMAP_SOCK"] = std::nullopt;
    if (c.x_beside_wayland) options.env["X_BESIDE"] = desk().x_display().name();
    if (*c.resources != '\0') {
      ASSERT_TRUE(desk().x_display().LoadResources(c.resources));
    }
    terminal_ = desk().Start(c.terminal, options);
    keys_ = &desk().DisplayFor(c.terminal);
    ASSERT_TRUE(keys_->Focus(terminal_->window_id()));
  }

  // Call, then act, then wait: until the probe has received `report` after
  // what it had at the call (at once where the terminal sends none).
  std::function<::testing::AssertionResult()> Awaiting(std::string_view report) const {
    if (!GetParam().reports_focus) return [] { return ::testing::AssertionSuccess(); };
    const size_t from = log_.Bytes().size();
    return [this, report, from] {
      return log_.WaitFor(
          [&](const std::string& bytes) { return bytes.find(report, from) != std::string::npos; },
          "the focus report " + Printable(report), RealTerminal::kRealTerminalWait);
    };
  }

  // Keys pressed, then until the screen shows `done`. On sway every press
  // is a wtype of its own, whose keys are lost now and then on a loaded
  // machine (seen: a whole Esc gone, the terminal sent nothing): there the
  // keys are pressed again while the screen does not show it. Again is
  // harmless here: a chord while the menu is up is the menu's, and an Esc
  // after the menu the shell's, which shows nothing.
  ::testing::AssertionResult PressUntil(const std::function<bool()>& press,
                                        const std::function<bool(const TerminalEmulator&)>& done,
                                        const std::string& what) {
    const bool again = ProfileOf(GetParam().terminal).wayland;
    const int tries = again ? 3 : 1;
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    for (int i = 0; i < tries && !shown; ++i) {
      if (!press()) return ::testing::AssertionFailure() << "the keys could not be pressed";
      shown = terminal_->WaitFor(done, what, RealTerminal::kRealTerminalWait / tries);
    }
    return shown;
  }

  // A probe command typed whose output shows that the shell got it: the
  // menu is not up.
  ::testing::AssertionResult ShellAnswers(const std::string& word) {
    auto shown = PressUntil(
        [&] { return keys_->Type("write " + word) && keys_->Tap("Return"); },
        [&](const TerminalEmulator& t) { return t.Contains(word); }, "the probe's " + word);
    if (shown && ResidentMenuShown(*terminal_->Screen())) {
      return ::testing::AssertionFailure() << "the menu is up:\n" << terminal_->Screen()->Dump();
    }
    return shown;
  }

  // The chord pressed while another window has the focus: nothing opens.
  void ChordElsewhere() {
    const auto focus_out = Awaiting("\x1b[O");
    {
      const std::unique_ptr<TerminalDesk::FocusElsewhere> away =
          desk().TakeFocusAway(GetParam().terminal);
      ASSERT_TRUE(focus_out());
      const ModifierKeyNames& m = keys_->modifier_keys();
      ASSERT_TRUE(keys_->Chord({m.control_l, m.shift_l}));
    }
    const auto focus_in = Awaiting("\x1b[I");
    ASSERT_TRUE(keys_->Focus(terminal_->window_id()));
    ASSERT_TRUE(focus_in());
    EXPECT_TRUE(ShellAnswers("shell-after-elsewhere"));
  }

  // The chord pressed while another tmux window is shown: nothing opens.
  void ChordInAnotherTmuxWindow() {
    const auto* tmux = dynamic_cast<const TmuxInXterm*>(terminal_.get());
    ASSERT_NE(tmux, nullptr);
    const auto focus_out = Awaiting("\x1b[O");
    ASSERT_TRUE(tmux->Command({"new-window", "sleep 600"}));
    ASSERT_TRUE(focus_out());
    const ModifierKeyNames& m = keys_->modifier_keys();
    ASSERT_TRUE(keys_->Chord({m.control_r, m.shift_r}));
    const auto focus_in = Awaiting("\x1b[I");
    ASSERT_TRUE(tmux->Command({"kill-window"}));
    ASSERT_TRUE(focus_in());
    EXPECT_TRUE(ShellAnswers("shell-after-tmux-window"));
  }

  ResidentDirs dirs_;
  ProbeLog log_;
  std::unique_ptr<RealTerminal> terminal_;
  KeyDisplay* keys_ = nullptr;
};

TEST_P(ResidentTerminalTest, InstallsOrRefusesAndTheChordOpensTheMenuOnlyInTheTerminal) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  if (c.outcome == Outcome::kRefused) {
    ASSERT_TRUE(terminal_->WaitForText("dialmap ended"));
    const std::unique_ptr<TerminalEmulator> screen = terminal_->Screen();
    const std::string text = ScreenText(*screen);
    EXPECT_NE(text.find(kRefusal), std::string::npos) << screen->Dump();
    EXPECT_NE(text.find(c.refusal_names), std::string::npos) << screen->Dump();
    EXPECT_TRUE(screen->Contains("dialmap ended 1")) << screen->Dump();
    EXPECT_FALSE(dirs_.StateFileExists());
    return;
  }
  ASSERT_TRUE(terminal_->WaitForText("probe$"));
  const std::unique_ptr<TerminalEmulator> before = terminal_->Screen();
  EXPECT_TRUE(before->Contains(kBannerTitle)) << before->Dump();
  EXPECT_TRUE(dirs_.StateFileExists());
  const ModifierKeyNames& m = keys_->modifier_keys();
  const std::string_view kPairs[][2] = {{m.control_l, m.shift_l},
                                        {m.control_l, m.shift_r},
                                        {m.control_r, m.shift_l},
                                        {m.control_r, m.shift_r}};
  for (const auto& pair : kPairs) {
    SCOPED_TRACE(std::string(pair[0]) + "+" + std::string(pair[1]));
    ASSERT_TRUE(PressUntil([&] { return keys_->Chord({pair[0], pair[1]}); },
                           [](const TerminalEmulator& t) { return ResidentMenuShown(t); },
                           "the menu"));
    ASSERT_TRUE(PressUntil([&] { return keys_->Tap("Escape"); },
                           [&](const TerminalEmulator& t) { return t.Dump() == before->Dump(); },
                           "the screen from before the menu:\n" + before->Dump()));
  }
  ASSERT_NO_FATAL_FAILURE(ChordElsewhere());
  if (c.tmux_windows) {
    ASSERT_NO_FATAL_FAILURE(ChordInAnotherTmuxWindow());
  }
}

INSTANTIATE_TEST_SUITE_P(, ResidentTerminalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& c) { return CaseName(c.param); });

}  // namespace
}  // namespace dialmap::e2e
