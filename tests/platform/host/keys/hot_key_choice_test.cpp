/*
 * Checks the decision which source of key events the hot key uses, which gate keeps it to our
 * terminal, and what the user is told when none will do. ChooseHotKeySource gets all it needs in a
 * HotKeyFacts, so a terminal, a display server or a multiplexer is just a set of fields here and
 * nothing is opened. The first test goes through source and gate, and the second compares the
 * refusal word for word.
 */
#include "platform/host/keys/hot_key_choice.h"

#include <gtest/gtest.h>

namespace dialmap {
namespace {

// No failure means that the X server was reached and offers XInput 2, so it can be a source.
constexpr X11Failure kOpen = X11Failure::kNone;
constexpr X11Failure kNoDisplay = X11Failure::kNoDisplay;
constexpr X11Failure kRefused = X11Failure::kCannotConnect;
constexpr X11Failure kNoXInput = X11Failure::kNoXInput2;
// Ungated goes with kitty and the Linux console in the cases below, and also with a refusal, where
// there is nothing to gate. The X server and the input devices are chosen only with one of the two
// real gates, since they show keys typed into other windows too.
constexpr HotKeyGate kUngated = HotKeyGate::kNone;
constexpr HotKeyGate kReports = HotKeyGate::kFocusReports;
constexpr HotKeyGate kXFocus = HotKeyGate::kXInputFocus;

TEST(HotKeyChoiceTest, TheFirstSourceThatCanSeeTheKeysIsTakenWithItsGate) {
  // A case names only the facts that differ from the defaults, in the order HotKeyFacts declares
  // them, as C++ requires of designated initializers. The cases fix an order of preference: kitty,
  // unless a multiplexer sits between, then the console, then X, then the input devices. For the
  // gate, reports known or seen from the terminal go before its X window, but tmux's focus-events
  // setting alone gives way to a known window. On Wayland, X counts only for a terminal with an X
  // window; without one the keyboards are used even when X is open.
  const struct {
    const char* what;
    HotKeyFacts facts;
    HotKeySource source;
    HotKeyGate gate;
  } kCases[] = {
      {"kitty", {.kitty = true}, HotKeySource::kKitty, kUngated},
      {"kitty, though X would do",
       {.kitty = true, .focus_reports = true, .x11 = kOpen, .display = ":0"},
       HotKeySource::kKitty, kUngated},
      {"the Linux console", {.linux_console = true}, HotKeySource::kLinuxConsole, kUngated},
      {"xterm on X", {.focus_reports = true, .x11 = kOpen, .display = ":0"}, HotKeySource::kX11,
       kReports},
      {"a report seen, the query unanswered",
       {.x11 = kOpen, .display = ":0", .focus_reports_seen = true}, HotKeySource::kX11, kReports},
      {"no reports, the X window known", {.x11 = kOpen, .display = ":0", .x_window = true},
       HotKeySource::kX11, kXFocus},
      {"reports and the X window: the reports",
       {.focus_reports = true, .x11 = kOpen, .display = ":0", .x_window = true},
       HotKeySource::kX11, kReports},
      {"X without focus reports or window", {.x11 = kOpen, .display = ":0"}, HotKeySource::kNone,
       kUngated},
      {"focus reports without X", {.focus_reports = true}, HotKeySource::kNone, kUngated},
      {"an X server that refuses", {.focus_reports = true, .x11 = kRefused, .display = ":1"},
       HotKeySource::kNone, kUngated},
      {"no XInput 2", {.focus_reports = true, .x11 = kNoXInput, .display = ":1"},
       HotKeySource::kNone, kUngated},
      // tmux or screen answering for the terminal never report lone modifiers.
      {"kitty through tmux, X with reports",
       {.kitty = true, .focus_reports = true, .x11 = kOpen, .display = ":0", .multiplexer = true},
       HotKeySource::kX11, kReports},
      {"kitty through screen, nothing else", {.kitty = true, .multiplexer = true},
       HotKeySource::kNone, kUngated},
      {"tmux with focus-events, its X window known",
       {.x11 = kOpen, .display = ":0", .x_window = true, .multiplexer = true, .tmux = true,
        .tmux_focus_events = true},
       HotKeySource::kX11, kXFocus},
      {"tmux with focus-events on Wayland, the keyboards open",
       {.kitty = true, .wayland = true, .multiplexer = true, .tmux = true,
        .tmux_focus_events = true, .devices = InputDevices::kOpen},
       HotKeySource::kInputDevices, kReports},
      {"tmux without focus-events on Wayland",
       {.kitty = true, .wayland = true, .multiplexer = true, .tmux = true,
        .devices = InputDevices::kOpen},
       HotKeySource::kNone, kUngated},
      {"Wayland, a terminal of its own, the keyboards open",
       {.focus_reports = true, .x11 = kOpen, .display = ":0", .wayland = true,
        .devices = InputDevices::kOpen},
       HotKeySource::kInputDevices, kReports},
      {"Wayland, a terminal of its own, no keyboards",
       {.focus_reports = true, .x11 = kOpen, .display = ":0", .wayland = true,
        .devices = InputDevices::kDenied},
       HotKeySource::kNone, kUngated},
      {"Wayland, an X terminal", {.x11 = kOpen, .display = ":0", .x_window = true, .wayland = true},
       HotKeySource::kX11, kXFocus},
      {"Wayland without Xwayland, the keyboards open",
       {.focus_reports = true, .wayland = true, .devices = InputDevices::kOpen},
       HotKeySource::kInputDevices, kReports},
      {"the keyboards open, but no gate",
       {.x11 = kNoXInput, .display = ":0", .devices = InputDevices::kOpen}, HotKeySource::kNone,
       kUngated},
      {"the keyboards behind X's focus where XInput 2 is missing",
       {.x11 = kNoXInput, .display = ":0", .x_window = true, .devices = InputDevices::kOpen},
       HotKeySource::kInputDevices, kXFocus},
      {"urxvt with ISO 14755",
       {.focus_reports = true, .x11 = kOpen, .display = ":0", .x_window = true,
        .urxvt_iso14755 = true, .devices = InputDevices::kOpen},
       HotKeySource::kNone, kUngated},
  };
  for (const auto& c : kCases) {
    const HotKeyChoice choice = ChooseHotKeySource(c.facts);
    // Source and gate are compared apart, because the same source can come with either gate: X
    // with the focus reports in one case, with X's input focus in another.
    EXPECT_EQ(choice.source, c.source) << c.what;
    EXPECT_EQ(choice.gate, c.gate) << c.what;
    // A refusal is there exactly when no source was found, so a caller may take an empty text as
    // success.
    EXPECT_EQ(choice.refusal.empty(), c.source != HotKeySource::kNone) << c.what;
  }
}

TEST(HotKeyChoiceTest, TheRefusalNamesWhatWorksWhatIsMissingHereAndWhatToTry) {
  // The frame around every refusal. It ends in "Here " so that the reasons run on as the rest of
  // the sentence.
  const std::string kWhatWorks =
      "/R needs a terminal that reports Ctrl and Shift pressed on their own, for the hot key "
      "Ctrl+Shift: kitty, foot, WezTerm, Ghostty, a recent Alacritty (the kitty keyboard "
      "protocol), the Linux console, or a terminal that reports its focus or has an X window of "
      "its own (xterm and most others), where the X server or the keyboards in /dev/input show "
      "the keys. Here ";
  // Begins with the full stop that closes the reasons, which therefore carry none of their own.
  const std::string kTry = ". Run /R in one of those terminals, or on the Linux console.";
  // This and the urxvt text turn up in several refusals, alone or joined to others, so they are
  // kept once to stay the same everywhere.
  const std::string kNoReports = "the terminal does not report its focus (mode 1004)";
  const std::string kUrxvt =
      "urxvt takes Ctrl+Shift for its ISO 14755 mode, which eats the next key: set "
      "URxvt.iso14755: false and URxvt.iso14755_52: false in ~/.Xresources, load them (xrdb "
      "-merge ~/.Xresources) and start urxvt afresh";
  // Reasons are joined by "; " in a fixed order: the multiplexer, then X, then the missing gate or
  // the keyboards. With kitty, Wayland and tmux all set but no display, four parts follow each
  // other: the multiplexer, DISPLAY, the focus reports, and the tmux setting that would turn those
  // on. Control characters in DISPLAY come out as question marks, here the escape and the bell, so
  // that its value cannot send a sequence to the terminal showing the message. The group named for
  // the keyboards is the one in `device_group`.
  const struct {
    HotKeyFacts facts;
    std::string reasons;
  } kCases[] = {
      {{}, "DISPLAY is not set: there is no X server to watch the keys; " + kNoReports},
      {{.focus_reports = true, .x11 = kRefused, .display = "remote:3"},
       "the X server of DISPLAY=remote:3 cannot be reached or does not let this program in "
       "(see DISPLAY and XAUTHORITY)"},
      {{.focus_reports = true, .x11 = kNoXInput, .display = ":1\x1b]0;x\a"},
       "the X server of DISPLAY=:1?]0;x? offers no XInput 2 to this program (an untrusted "
       "connection, as ssh -X makes, is not shown it)"},
      {{.x11 = kOpen, .display = ":0"},
       kNoReports +
           ", and its X window is not known (WINDOWID is not set, and the active window is not "
           "its)"},
      {{.kitty = true, .x11 = kOpen, .display = ":0", .focus_reports_seen = true,
        .urxvt_iso14755 = true, .multiplexer = true, .devices = InputDevices::kNone},
       "inside tmux or GNU screen the terminal's kitty keyboard protocol does not reach /R "
       "(start /R first, then tmux or screen in its session); " +
           kUrxvt},
      {{.focus_reports = true, .x11 = kOpen, .display = ":0", .wayland = true,
        .devices = InputDevices::kDenied, .device_group = "input"},
       "on Wayland the X server sees only the keys of X programs, and this terminal is none (no "
       "WINDOWID, no X window of its process); the keyboards in /dev/input can be read only by "
       "the input group: add yourself to it (sudo adduser $USER input, then log in again; every "
       "program you run can then read all your keystrokes)"},
      {{.focus_reports = true, .wayland = true, .devices = InputDevices::kNone},
       "DISPLAY is not set: there is no X server to watch the keys; no keyboard was found in "
       "/dev/input"},
      {{.kitty = true, .wayland = true, .multiplexer = true, .tmux = true},
       "inside tmux or GNU screen the terminal's kitty keyboard protocol does not reach /R "
       "(start /R first, then tmux or screen in its session); DISPLAY is not set: there is no X "
       "server to watch the keys; " +
           kNoReports +
           "; tmux reports the focus of its panes only with set -g focus-events on (in "
           "~/.tmux.conf, then tmux kill-server, or tmux set -g focus-events on for the running "
           "server)"},
      // The keyboards would not do without a gate: not a word on them.
      {{.x11 = kOpen, .display = ":0", .wayland = true, .devices = InputDevices::kDenied,
        .device_group = "input"},
       "on Wayland the X server sees only the keys of X programs, and this terminal is none (no "
       "WINDOWID, no X window of its process); " +
           kNoReports},
  };
  // The cases carry no name; on a failure the two full texts printed show which one it was.
  for (const auto& c : kCases) {
    // The whole text is compared, so a reason too many fails as surely as one that is absent. That
    // is how the last case shows the keyboards go unmentioned while there is no gate for them.
    EXPECT_EQ(ChooseHotKeySource(c.facts).refusal, kWhatWorks + c.reasons + kTry);
  }
}

}  // namespace
}  // namespace dialmap
