/*
 * Decides from the gathered facts which source supplies the hot key, or words the refusal when
 * none will do. ChooseHotKeySource tries the terminal's own keys first and asks ChooseGate only
 * for the sources that see every window. When nothing fits, Refusal joins what Reasons collects;
 * Reasons calls ChooseGate again, so the message follows the same rule as the decision.
 */
#include "platform/host/keys/hot_key_choice.h"

#include <vector>

#include "platform/host/keys/terminal_facts.h"

namespace dialmap {
namespace {

constexpr const char* kWhatWorks =
    "/R needs a terminal that reports Ctrl and Shift pressed on their own, for the hot key "
    "Ctrl+Shift: kitty, foot, WezTerm, Ghostty, a recent Alacritty (the kitty keyboard "
    "protocol), the Linux console, or a terminal that reports its focus or has an X window of "
    "its own (xterm and most others), where the X server or the keyboards in /dev/input show "
    "the keys. Here ";

// Why the X server cannot see the keys; "@" stands for the display's name.
constexpr struct {
  X11Failure failure;
  const char* reason;
} kX11Reasons[] = {
    {X11Failure::kNoDisplay, "DISPLAY is not set: there is no X server to watch the keys"},
    {X11Failure::kCannotConnect,
     "the X server of DISPLAY=@ cannot be reached or does not let this program in "
     "(see DISPLAY and XAUTHORITY)"},
    {X11Failure::kNoXInput2,
     "the X server of DISPLAY=@ offers no XInput 2 to this program (an untrusted connection, "
     "as ssh -X makes, is not shown it)"},
};

constexpr const char* kInMultiplexer =
    "inside tmux or GNU screen the terminal's kitty keyboard protocol does not reach /R (start "
    "/R first, then tmux or screen in its session)";
constexpr const char* kNotAnXClient =
    "on Wayland the X server sees only the keys of X programs, and this terminal is none (no "
    "WINDOWID, no X window of its process)";
constexpr const char* kUrxvtIso14755 =
    "urxvt takes Ctrl+Shift for its ISO 14755 mode, which eats the next key: set "
    "URxvt.iso14755: false and URxvt.iso14755_52: false in ~/.Xresources, load them (xrdb "
    "-merge ~/.Xresources) and start urxvt afresh";
constexpr const char* kNoFocusReports = "the terminal does not report its focus (mode 1004)";
constexpr const char* kNoXWindow =
    ", and its X window is not known (WINDOWID is not set, and the active window is not its)";
constexpr const char* kTmuxFocusEvents =
    "; tmux reports the focus of its panes only with set -g focus-events on (in ~/.tmux.conf, "
    "then tmux kill-server, or tmux set -g focus-events on for the running server)";
// "@" stands for the group's name.
constexpr const char* kDevicesDenied =
    "the keyboards in /dev/input can be read only by the @ group: add yourself to it (sudo "
    "adduser $USER @, then log in again; every program you run can then read all your "
    "keystrokes)";
constexpr const char* kNoKeyboard = "no keyboard was found in /dev/input";
constexpr const char* kWhatToTry =
    ". Run /R in one of those terminals, or on the Linux console.";

// A name from outside as it may be shown: a control byte in it would be
// sent to the terminal.
std::string Printable(const std::string& text) {
  // Bytes from 0x80 up become question marks too, whether char is signed or not: a two-byte UTF-8
  // letter shows as two of them.
  std::string shown;
  for (char c : text) shown += c >= 0x20 && c < 0x7f ? c : '?';
  return shown;
}

// `text` with each "@" replaced by `name`.
std::string Filled(std::string text, const std::string& name) {
  // The search goes on behind the inserted name; otherwise a name that itself holds an @ would be
  // filled in again without end. With the name "input", both marks in kDevicesDenied are replaced.
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + name.size())) {
    text.replace(at, 1, name);
  }
  return text;
}

std::string X11Reason(X11Failure failure, const std::string& display) {
  for (const auto& entry : kX11Reasons) {
    if (entry.failure == failure) return Filled(entry.reason, Printable(display));
  }
  return {};
}

// Why the keyboards under /dev/input did not do, where they would have.
std::string DevicesReason(const HotKeyFacts& facts) {
  switch (facts.devices) {
    case InputDevices::kDenied: return Filled(kDevicesDenied, Printable(facts.device_group));
    case InputDevices::kNone: return kNoKeyboard;
    // Neither state is an obstacle to name: an open keyboard goes unused only for want of a gate
    // or because of urxvt, and Reasons covers both itself.
    case InputDevices::kNotLooked:
    case InputDevices::kOpen: return {};
  }
  return {};
}

// Several reasons can hold at once, and they appear in the message in this order. With DISPLAY
// unset, no focus reports and no tmux, screen or urxvt, there are two: the missing display, then
// the missing reports.
std::vector<std::string> Reasons(const HotKeyFacts& facts) {
  std::vector<std::string> reasons;
  if (facts.multiplexer) reasons.emplace_back(kInMultiplexer);
  if (facts.x11 != X11Failure::kNone) {
    reasons.push_back(X11Reason(facts.x11, facts.display));
  } else if (!XSeesTerminalKeys(facts.wayland, facts.x_window)) {
    reasons.emplace_back(kNotAnXClient);
  }
  if (facts.urxvt_iso14755) reasons.emplace_back(kUrxvtIso14755);
  // Without a gate the devices could not have been used, so their state is named only when there
  // is one.
  if (ChooseGate(facts) == HotKeyGate::kNone) {
    // The unknown window is mentioned only where X was open to be asked; on Wayland kNotAnXClient
    // already speaks of it.
    const bool window_asked = facts.x11 == X11Failure::kNone && !facts.wayland;
    reasons.push_back(std::string(kNoFocusReports) + (window_asked ? kNoXWindow : "") +
                      (facts.tmux ? kTmuxFocusEvents : ""));
  } else if (!facts.urxvt_iso14755) {
    if (std::string reason = DevicesReason(facts); !reason.empty()) reasons.push_back(reason);
  }
  return reasons;
}

std::string Refusal(const HotKeyFacts& facts) {
  std::string joined;
  for (const std::string& reason : Reasons(facts)) joined += (joined.empty() ? "" : "; ") + reason;
  return kWhatWorks + joined + kWhatToTry;
}

}  // namespace

// The order decides when several hold: with x_window and tmux_focus_events both set but no sign of
// reports from the terminal itself, the answer is kXInputFocus.
HotKeyGate ChooseGate(const HotKeyFacts& facts) {
  if (facts.focus_reports || facts.focus_reports_seen) return HotKeyGate::kFocusReports;
  if (facts.x_window) return HotKeyGate::kXInputFocus;
  if (facts.tmux_focus_events) return HotKeyGate::kFocusReports;
  return HotKeyGate::kNone;
}

// Kitty inside tmux falls through to the later sources: with focus_reports set, no X server and
// devices at kOpen, it ends at kInputDevices gated by kFocusReports.
HotKeyChoice ChooseHotKeySource(const HotKeyFacts& facts) {
  if (facts.kitty && !facts.multiplexer) return {HotKeySource::kKitty, HotKeyGate::kNone, {}};
  if (facts.linux_console) return {HotKeySource::kLinuxConsole, HotKeyGate::kNone, {}};
  const HotKeyGate gate = ChooseGate(facts);
  // urxvt's ISO 14755 mode eats the key after the chord whoever sees it.
  if (gate != HotKeyGate::kNone && !facts.urxvt_iso14755) {
    if (facts.x11 == X11Failure::kNone && XSeesTerminalKeys(facts.wayland, facts.x_window)) {
      return {HotKeySource::kX11, gate, {}};
    }
    if (facts.devices == InputDevices::kOpen) return {HotKeySource::kInputDevices, gate, {}};
  }
  // The gate is kNone here even if ChooseGate found one, and PlanHotKey relies on that: a gate
  // left in would keep the focus reports on for a session without a hot key.
  return {HotKeySource::kNone, HotKeyGate::kNone, Refusal(facts)};
}

}  // namespace dialmap
