// Where the hot key comes from, in order: the kitty keyboard protocol
// where the terminal speaks it (not through tmux or screen, which do not
// pass it on); the Linux console's shift state; the X server's raw key
// events; the kernel's keyboards (/dev/input). The last two see the keys
// of every window, so they need a gate that tells when a key was typed in
// our terminal: the terminal's focus reports (mode 1004) when it answered
// the mode query or sent a report, else X's input focus when the
// terminal's X window is known, else tmux's reports when its focus-events
// is on. The X server's events are not taken on
// Wayland unless the terminal is an X client, nor either source in urxvt
// while its ISO 14755 mode takes Ctrl+Shift for itself. Else /R is
// refused, with a message that names what works, what this terminal
// lacks, and what to try. A pure decision over what was found out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/keys/x11_key_source.h"

namespace dialmap {

enum class HotKeySource : uint8_t { kNone, kKitty, kLinuxConsole, kX11, kInputDevices };

// What says that a key the X server or the kernel saw was typed in our
// terminal; kNone for the sources that are the terminal's own keys.
enum class HotKeyGate : uint8_t { kNone, kFocusReports, kXInputFocus };

// How the keyboards under /dev/input were found (ScanKeyboards).
enum class InputDevices : uint8_t {
  kNotLooked,  // an earlier source was taken, or no gate would have let them in
  kNone,       // no keyboard there
  kDenied,     // none could be opened: no permission
  kOpen,       // some keyboard is open
};

struct HotKeyFacts {
  bool kitty = false;          // the probe saw the protocol's answer
  bool linux_console = false;  // IsLinuxConsole
  bool focus_reports = false;  // the probe: ProbeResult::ReportsFocus()
  // How opening the X source went (kNone: it is open); asked only when
  // neither of the first two holds.
  X11Failure x11 = X11Failure::kNoDisplay;
  std::string display = {};  // the DISPLAY value, for the message
  // The terminal sent a focus report, though it did not answer the query.
  bool focus_reports_seen = false;
  bool x_window = false;        // XTerminalWindow::Find found the terminal's window
  bool wayland = false;         // OnWayland
  bool urxvt_iso14755 = false;  // IsUrxvt, and the X resources leave ISO 14755 on
  bool multiplexer = false;     // InMultiplexer
  bool tmux = false;            // InTmux
  bool tmux_focus_events = false;  // tmux's focus-events is on (tmux_focus_events.h)
  InputDevices devices = InputDevices::kNotLooked;
  std::string device_group = {};  // for kDenied: the group that may read them
};

struct HotKeyChoice {
  HotKeySource source = HotKeySource::kNone;
  HotKeyGate gate = HotKeyGate::kNone;
  std::string refusal;  // for kNone: the message
};

// The gate the facts allow for a source that sees every window's keys.
HotKeyGate ChooseGate(const HotKeyFacts& facts);

HotKeyChoice ChooseHotKeySource(const HotKeyFacts& facts);

}  // namespace dialmap
