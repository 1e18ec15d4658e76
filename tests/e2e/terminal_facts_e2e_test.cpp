// What each real terminal does that the resident host goes by, measured
// afresh with the probe child as its program (the findings are written up
// in the harness's headers: real_terminal.h, x_terminals.h,
// multiplexers.h, sway_display.h): its answers to the queries of the
// focus reports' mode, the cursor style, the kitty keyboard protocol and
// the device attributes; whether it sends focus reports; its WINDOWID; what
// Ctrl and Shift pressed alone send. Then the facts of a few: the cursor
// style and its visibility on both screens (xterm, mlterm), urxvt's ISO
// 14755 mode, and foot on sway. Each terminal skips where its packages are
// missing; one display of each kind serves the suite.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/terminal_answers.h"
#include "e2e/harness/terminal_catalog.h"
#include "e2e/harness/x_windows.h"

namespace dialmap::e2e {
namespace {

using T = TerminalName;

constexpr std::string_view kFocusIn = "\x1b[I";
constexpr std::string_view kFocusOut = "\x1b[O";

enum class WindowIdIs { kTheWindow, kAnInnerWindow, kUnset };

struct Facts {
  TerminalName terminal;
  std::optional<int> mode_1004;             // the answer to CSI ? 1004 $ p
  // With CSI ? 1004 h set, what the focus given, taken away to another
  // window and given back send, a letter each: I for CSI I, O for CSI O,
  // - for nothing.
  const char* focus_reports;
  std::optional<std::string> cursor_style;  // the answer to DECRQSS for DECSCUSR, at start
  std::optional<int> kitty_flags;           // the answer to CSI ? u
  std::string device_attributes;            // the answer to CSI c: CSI ? ... c
  WindowIdIs window_id;
  bool chord_eats_next_key;                 // Ctrl+Shift pressed and released alone
};

void PrintTo(const Facts& facts, std::ostream* out) { *out << ProfileOf(facts.terminal).label; }
void PrintTo(WindowIdIs is, std::ostream* out) {
  *out << (is == WindowIdIs::kTheWindow       ? "the terminal's window"
           : is == WindowIdIs::kAnInnerWindow ? "an inner window of the terminal's"
                                              : "unset, or no window of the terminal's");
}

constexpr std::nullopt_t kNone = std::nullopt;
const std::string kXtermAttributes = "64;1;2;6;9;15;16;17;18;21;22;28";

const Facts kFacts[] = {
    {T::kXterm, 2, "IOI", "2 q", kNone, kXtermAttributes, WindowIdIs::kTheWindow, false},
    // kitty starts as focused too; its cursor blinks.
    {T::kKitty, 2, "-OI", "1 q", 0, "62;", WindowIdIs::kTheWindow, false},
    {T::kKonsole, kNone, "IOI", kNone, kNone, "62;1;4", WindowIdIs::kTheWindow, false},
    {T::kSt, kNone, "IOI", kNone, kNone, "6", WindowIdIs::kTheWindow, false},
    {T::kAlacritty, kNone, "IOI", kNone, kNone, "6", WindowIdIs::kTheWindow, false},
    {T::kUrxvt, 2, "IOI", kNone, kNone, "1;2", WindowIdIs::kTheWindow, true},
    {T::kMlterm, 2, "IOI", "2 q", kNone, "63;1;2;3;4;6;7;15;18;22;29", WindowIdIs::kAnInnerWindow,
     false},
    // The multiplexers answer DA1 themselves; WINDOWID is xterm's. tmux
    // starts as focused: it passes on no first CSI I.
    {T::kTmuxFocusEventsOn, kNone, "-OI", kNone, kNone, "1;2", WindowIdIs::kTheWindow, false},
    {T::kTmuxFocusEventsOff, kNone, "---", kNone, kNone, "1;2", WindowIdIs::kTheWindow, false},
    {T::kScreen, kNone, "---", kNone, kNone, "1;2", WindowIdIs::kTheWindow, false},
};

// The probe's first commands: its WINDOWID (first: the terminal would
// echo answers that came while the command runs in cooked mode), the four
// queries, focus reports on.
std::string AskEverything() {
  return "run echo WINDOWID=${WINDOWID:-unset}\nwrite " + std::string(kAskMode1004) +
         std::string(kAskCursorStyle) + std::string(kAskKittyFlags) +
         std::string(kAskDeviceAttributes) + "\nwrite \\e[?1004h";
}

class RealTerminalFactsTest : public DeskTest<> {
 protected:
  void Need(TerminalName terminal) {
    SKIP_WITHOUT_TERMINAL(terminal);
    terminal_name_ = terminal;
  }

  // The probe in the terminal, `init` run; the keyboard focus elsewhere
  // until FocusTerminal, so that the terminal's first focus is the test's.
  void Start(const std::string& init) {
    away_ = desk().TakeFocusAway(terminal_name_);
    terminal_ = desk().Start(
        terminal_name_, RealTerminalOptions{.argv = {DIALMAP_PROBE_CHILD},
                                            .env = ProbeEnvironment(DIALMAP_PROBE_CHILD, log_,
                                                                    init + "\nwrite ready\\r\\n")});
    ASSERT_TRUE(terminal_->WaitForText("ready"));
  }

  KeyDisplay& keys() { return desk().DisplayFor(terminal_name_); }

  void FocusTerminal() {
    EXPECT_TRUE(keys().Focus(terminal_->window_id()));
    away_.reset();
  }

  // The probe made to write `escapes` (typed as its command), then until
  // `answered` holds for what it has received.
  ::testing::AssertionResult Write(std::string_view escapes,
                                   const std::function<bool(const std::string&)>& answered) {
    if (!keys().Type("write " + std::string(escapes)) || !keys().Tap("Return")) {
      return ::testing::AssertionFailure() << "the keys could not be typed";
    }
    return log_.WaitFor(answered, "the answer to " + std::string(escapes),
                        RealTerminal::kRealTerminalWait);
  }

  // What the probe receives from now until the key `marker_key`, tapped
  // after `act`, comes as `marker` (keys and focus changes reach it in
  // order), the marker left out.
  std::string ReceivedUntilMarker(const std::function<void()>& act,
                                  std::string_view marker_key = "z",
                                  std::string_view marker = "z") {
    const size_t from = log_.Bytes().size();
    act();
    if (!keys().Tap(marker_key)) return "the marker key could not be typed";
    const auto marked = [&](const std::string& bytes) {
      return bytes.find(marker, from) != std::string::npos;
    };
    if (!log_.WaitFor(marked, "the marker key", RealTerminal::kRealTerminalWait)) {
      return "the marker never came";
    }
    const std::string bytes = log_.Bytes();
    return bytes.substr(from, bytes.find(marker, from) - from);
  }

  // The focus given to the terminal, taken away to a window of the desk's
  // and given back. After each step its report, when `reports` (as in
  // Facts::focus_reports) says that one comes, is waited for: Konsole
  // (Qt) takes a focus that comes back at once as never gone.
  void FocusInOutIn(std::string_view reports) {
    const size_t from = log_.Bytes().size();
    std::string expected;
    const auto step = [&](char report) {
      if (report == '-') return;
      expected += report == 'I' ? kFocusIn : kFocusOut;
      EXPECT_TRUE(log_.WaitFor([&](const std::string& b) { return b.substr(from) == expected; },
                               "the focus reports " + Printable(expected),
                               RealTerminal::kRealTerminalWait));
    };
    FocusTerminal();
    step(reports[0]);
    {
      const auto away = desk().TakeFocusAway(terminal_name_);
      step(reports[1]);
    }
    EXPECT_TRUE(keys().Focus(terminal_->window_id()));
    step(reports[2]);
  }

  TerminalName terminal_name_ = T::kXterm;
  ProbeLog log_;
  std::unique_ptr<TerminalDesk::FocusElsewhere> away_;
  std::unique_ptr<RealTerminal> terminal_;
};

class EachRealTerminalFactsTest : public RealTerminalFactsTest,
                              public ::testing::WithParamInterface<Facts> {};

TEST_P(EachRealTerminalFactsTest, AsMeasured) {
  const Facts& facts = GetParam();
  ASSERT_NO_FATAL_FAILURE(Need(facts.terminal));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(Start(AskEverything()));
  ASSERT_TRUE(log_.WaitFor([](const std::string& b) { return !DeviceAttributesAnswers(b).empty(); },
                           "the device attributes", RealTerminal::kRealTerminalWait));
  const std::string answers = log_.Bytes();
  EXPECT_EQ(First(ModeAnswers(answers, 1004)), facts.mode_1004) << Printable(answers);
  EXPECT_EQ(First(SettingAnswers(answers)), facts.cursor_style) << Printable(answers);
  EXPECT_EQ(First(KittyFlagsAnswers(answers)), facts.kitty_flags) << Printable(answers);
  EXPECT_EQ(First(DeviceAttributesAnswers(answers)), facts.device_attributes) << Printable(answers);

  const std::unique_ptr<TerminalEmulator> screen = terminal_->Screen();
  std::string window_id = "unset";
  for (int row = 1; row <= screen->rows(); ++row) {
    if (screen->RowText(row).starts_with("WINDOWID=")) window_id = screen->RowText(row).substr(9);
  }
  const XDisplay& display = desk().x_display();
  const WindowIdIs is = window_id == "unset"                   ? WindowIdIs::kUnset
                        : window_id == terminal_->window_id() ? WindowIdIs::kTheWindow
                        : TopLevelWindow(display, window_id) == terminal_->window_id()
                            ? WindowIdIs::kAnInnerWindow
                            : WindowIdIs::kUnset;
  EXPECT_EQ(is, facts.window_id) << screen->Dump() << "WINDOWID " << window_id << ", the terminal's window "
                                 << terminal_->window_id();

  std::string focus;
  for (const char report : std::string_view(facts.focus_reports)) {
    if (report != '-') focus += report == 'I' ? kFocusIn : kFocusOut;
  }
  EXPECT_EQ(Printable(ReceivedUntilMarker([&] { FocusInOutIn(facts.focus_reports); })),
            Printable(focus));
  const ModifierKeyNames& m = keys().modifier_keys();
  EXPECT_EQ(Printable(ReceivedUntilMarker([&] {
              keys().Tap(m.control_l);
              keys().Tap(m.shift_r);
              keys().Chord({m.control_l, m.shift_l});
              keys().Tap("y");
            })),
            facts.chord_eats_next_key ? "" : "y");
}

INSTANTIATE_TEST_SUITE_P(, EachRealTerminalFactsTest, ::testing::ValuesIn(kFacts),
                         [](const ::testing::TestParamInfo<Facts>& facts) {
                           return std::string(ProfileOf(facts.param.terminal).label);
                         });

// xterm and mlterm: a steady block at start; CSI 0 q makes the cursor a
// blinking block (not the style it started with), as their answers say
// and their pixels show: the picture of the steady block comes and goes.
class CursorStyleTest : public RealTerminalFactsTest,
                        public ::testing::WithParamInterface<TerminalName> {};

TEST_P(CursorStyleTest, StartsSteadyAndCsi0QBlinks) {
  ASSERT_NO_FATAL_FAILURE(Need(GetParam()));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(Start("write " + std::string(kAskCursorStyle)));
  ASSERT_TRUE(log_.WaitFor([](const std::string& b) { return !SettingAnswers(b).empty(); },
                           "the cursor style", RealTerminal::kRealTerminalWait));
  EXPECT_EQ(First(SettingAnswers(log_.Bytes())), "2 q");
  FocusTerminal();
  const XDisplay& display = desk().x_display();
  const std::optional<WindowPicture> steady = SettledPicture(display, terminal_->window_id());
  ASSERT_TRUE(steady);
  ASSERT_TRUE(Write("\\e[0 q" + std::string(kAskCursorStyle),
                    [](const std::string& b) { return SettingAnswers(b).size() == 2; }));
  EXPECT_EQ(SettingAnswers(log_.Bytes()).back(), "1 q");
  const auto& window = terminal_->window_id();
  EXPECT_TRUE(WaitForPicture(display, window, [&](const WindowPicture& p) { return p != *steady; },
                             "the cursor blinked off"));
  EXPECT_TRUE(WaitForPicture(display, window, [&](const WindowPicture& p) { return p == *steady; },
                             "the cursor blinked on, a block as at start"));
}

INSTANTIATE_TEST_SUITE_P(, CursorStyleTest, ::testing::Values(T::kXterm, T::kMlterm),
                         [](const ::testing::TestParamInfo<TerminalName>& terminal) {
                           return std::string(ProfileOf(terminal.param).label);
                         });

// xterm and mlterm keep one cursor visibility for both screens: hidden on
// the main screen, the cursor is hidden on the alternate one too; shown
// there, it is shown on the main one. Their mode answers say so at each
// step, and the alternate screen's pictures: hidden from the main screen
// is hidden there, not shown.
class CursorVisibilityTest : public RealTerminalFactsTest,
                             public ::testing::WithParamInterface<TerminalName> {};

TEST_P(CursorVisibilityTest, IsOneForBothScreens) {
  ASSERT_NO_FATAL_FAILURE(Need(GetParam()));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(Start("write \\e[2J\\e[H"));
  FocusTerminal();
  const struct {
    const char* what;
    std::string escapes;
    int shown;  // the mode's answer: 1 shown, 2 hidden
  } kSteps[] = {
      {"hidden on the main screen", "\\e[?25l", 2},
      {"on the alternate screen", "\\e[?1049h\\e[H", 2},
      {"shown there", "\\e[?25h", 1},
      {"hidden there", "\\e[?25l", 2},
      {"shown there, back on the main screen", "\\e[?25h\\e[?1049l", 1},
  };
  std::vector<WindowPicture> pictures;
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    const size_t asked = pictures.size() + 1;
    ASSERT_TRUE(Write(step.escapes + std::string(kAskMode25), [&](const std::string& b) {
      return ModeAnswers(b, 25).size() == asked;
    }));
    EXPECT_EQ(ModeAnswers(log_.Bytes(), 25).back(), step.shown);
    const std::optional<WindowPicture> picture =
        SettledPicture(desk().x_display(), terminal_->window_id());
    ASSERT_TRUE(picture);
    pictures.push_back(*picture);
  }
  EXPECT_TRUE(pictures[1] == pictures[3]) << "the alternate screen after hiding on the main";
  EXPECT_TRUE(pictures[1] != pictures[2]) << "hidden and shown on the alternate screen";
}

INSTANTIATE_TEST_SUITE_P(, CursorVisibilityTest, ::testing::Values(T::kXterm, T::kMlterm),
                         [](const ::testing::TestParamInfo<TerminalName>& terminal) {
                           return std::string(ProfileOf(terminal.param).label);
                         });

// urxvt: Ctrl+Shift pressed and released alone eats the next key while its
// ISO 14755 mode is on (its default), and not when the X resources loaded
// with xrdb turn the mode, or its keycap part, off.
TEST_F(RealTerminalFactsTest, UrxvtEatsTheKeyAfterCtrlShiftWhileIso14755IsOn) {
  ASSERT_NO_FATAL_FAILURE(Need(T::kUrxvt));
  if (IsSkipped()) return;
  const struct {
    const char* resources;
    const char* next_key_arrives;
  } kCases[] = {
      {"", ""},
      {"URxvt.iso14755: false\n", "b"},
      {"URxvt.iso14755_52: false\n", "b"},
      {"URxvt.iso14755: true\n", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("resources: ") + c.resources);
    ASSERT_TRUE(desk().x_display().LoadResources(c.resources));
    ASSERT_NO_FATAL_FAILURE(Start(""));
    FocusTerminal();
    const ModifierKeyNames& m = keys().modifier_keys();
    EXPECT_EQ(ReceivedUntilMarker([&] {
                keys().Chord({m.control_l, m.shift_l});
                keys().Tap("b");
              }),
              c.next_key_arrives);
  }
  desk().x_display().LoadResources("");
}

// foot on sway: no X; focus reports that follow wtype's keyboard; the
// kitty keyboard protocol with every flag: modifier keys pressed alone are
// reported with flags 31, in kitty's style (a modifier's own bit on its
// release only), and not with the first flag only.
TEST_F(RealTerminalFactsTest, FootOnSway) {
  ASSERT_NO_FATAL_FAILURE(Need(T::kFoot));
  if (IsSkipped()) return;
  const std::string ask = std::string(kAskKittyFlags);
  ASSERT_NO_FATAL_FAILURE(
      Start("run echo WINDOWID=${WINDOWID:-unset} DISPLAY=${DISPLAY:-unset}\nwrite " +
            std::string(kAskMode1004) + std::string(kAskCursorStyle) + ask + "\\e[>1u" + ask +
            std::string(kAskDeviceAttributes) + "\nwrite \\e[?1004h"));
  ASSERT_TRUE(log_.WaitFor([](const std::string& b) { return !DeviceAttributesAnswers(b).empty(); },
                           "the device attributes", RealTerminal::kRealTerminalWait));
  const std::string answers = log_.Bytes();
  EXPECT_EQ(First(ModeAnswers(answers, 1004)), 2) << Printable(answers);
  EXPECT_EQ(First(SettingAnswers(answers)), "2 q") << Printable(answers);
  EXPECT_EQ(KittyFlagsAnswers(answers), (std::vector<int>{0, 1})) << Printable(answers);
  EXPECT_EQ(First(DeviceAttributesAnswers(answers)), "62;4;22") << Printable(answers);
  const std::unique_ptr<TerminalEmulator> screen = terminal_->Screen();
  EXPECT_EQ(screen->RowText(1), "WINDOWID=unset DISPLAY=unset") << screen->Dump();

  FocusTerminal();
  const ModifierKeyNames& m = keys().modifier_keys();
  const std::string in = std::string(kFocusIn);
  const std::string out = std::string(kFocusOut);
  const auto lone_modifiers = [&] {
    keys().Tap(m.control_l);
    keys().Chord({m.shift_r, m.control_r});
  };
  // Each wtype is a keyboard of its own, in and out.
  EXPECT_EQ(Printable(ReceivedUntilMarker(lone_modifiers)), Printable(in + out + in + out + in));
  // The marker erased from the probe's command line.
  ASSERT_TRUE(keys().Tap("BackSpace"));
  ASSERT_TRUE(log_.WaitFor([&](const std::string& b) { return b.ends_with("\x7f" + out); },
                           "the marker erased", RealTerminal::kRealTerminalWait));
  ASSERT_TRUE(keys().Type("push 31") && keys().Tap("Return") && keys().Type("query") &&
              keys().Tap("Return"));
  // Done once the answer has come, and the typing's last release and focus
  // out (which may come before or after it).
  ASSERT_TRUE(log_.WaitFor(
      [&](const std::string& b) {
        return KittyFlagsAnswers(b).size() == 3 &&
               b.find(out, b.rfind("\x1b[13;1:3u")) != std::string::npos;
      },
      "the answer to the query typed", RealTerminal::kRealTerminalWait));
  EXPECT_EQ(KittyFlagsAnswers(log_.Bytes()).back(), 31);
  EXPECT_EQ(Printable(ReceivedUntilMarker(lone_modifiers, "z", "\x1b[122;1:1;122u")),
            Printable(in + "\x1b[57442;1:1u\x1b[57442;5:3u" + out + in +
                      "\x1b[57447;1:1u\x1b[57448;2:1u\x1b[57448;6:3u\x1b[57447;2:3u" + out + in));
  EXPECT_TRUE(log_.WaitFor(
      [&](const std::string& b) { return b.ends_with("\x1b[122;1:3u" + out); },
      "the marker's release, and the focus out as its wtype ends",
      RealTerminal::kRealTerminalWait));
}

}  // namespace
}  // namespace dialmap::e2e
