// A Wayland session for the tests that need a terminal without X: a
// headless sway (wlroots' headless back end and pixman renderer, no input
// devices, no Xwayland; every window floating, at the size it asks for),
// and foot in it, running its program through the pty tee (the screen is
// rebuilt from the tee's log). sway refuses to run as root: under root it
// runs as nobody, in a runtime directory of nobody's own; its clients
// (foot, wtype, swaymsg) may run as root, who reaches any socket. Keys are
// typed with wtype, through a virtual keyboard of the compositor's, which
// goes to the focused window.
//
// wtype presses a key (-P) without the modifier state that goes with it,
// and sets a modifier (-M) without pressing its key; Chord does both, in
// a real keyboard's order: a modifier key's press goes out before its
// state, its release before the state is cleared (so the state of one of
// two held Shift keys goes with the first released).
//
// Measured with sway 1.7, foot 1.13.1 and wtype 0.4 (terminal_facts_e2e_
// test checks them afresh):
// - The seat has no keyboard of its own, so a window has the keyboard
//   focus only while a wtype runs: foot sends CSI I when one starts and
//   CSI O when it ends (with CSI ? 1004 h set). A key typed by a wtype
//   just started is lost now and then (the compositor is still taking
//   the new keyboard); a millisecond's sleep in wtype first (-s 1) is
//   enough, and every Wtype call starts with one.
// - foot answers the mode query for focus reports (CSI ? 1004 ; 2 $ y),
//   the cursor style query (ESC P 1 $ r 2 SP q ESC \, a steady block) and
//   the kitty keyboard protocol's query (CSI ? 0 u), and takes every flag
//   (after CSI > 31 u it answers 31).
// - With flags 31, modifier keys pressed alone are reported as kitty 0.26
//   reports them: a modifier's own bit is absent from its press and
//   present in its release (Ctrl CSI 57442;1:1u, CSI 57442;5:3u; right
//   Shift then right Ctrl: CSI 57447;1:1u CSI 57448;2:1u CSI 57448;6:3u
//   CSI 57447;2:3u); with no flags, nothing is sent for them.
// - WINDOWID and DISPLAY are not set; WAYLAND_DISPLAY is.
// - Device attributes: CSI ? 62 ; 4 ; 22 c.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/child_process.h"
#include "e2e/harness/key_display.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/temp_data_dir.h"

namespace dialmap::e2e {

class SwayDisplay : public KeyDisplay {
 public:
  // Throws std::runtime_error when sway does not come up.
  SwayDisplay();
  ~SwayDisplay() override;
  SwayDisplay(const SwayDisplay&) = delete;
  SwayDisplay& operator=(const SwayDisplay&) = delete;

  // What a client needs to reach the compositor (and no X server).
  std::map<std::string, std::optional<std::string>> ClientEnvironment() const;

  // swaymsg with these arguments; true when the command succeeded.
  bool Swaymsg(const std::vector<std::string>& args) const;
  // The window as sway criteria ("[pid=N]", as FootTerminal::window_id
  // gives it); false while there is no such window.
  bool Focus(const std::string& window) const override;
  // Keys by their X key symbol names ("Control_L").
  bool Chord(const std::vector<std::string_view>& keys) const override;
  bool Type(std::string_view text) const override { return Wtype({std::string(text)}); }
  const ModifierKeyNames& modifier_keys() const override;
  // wtype with these arguments, after its first sleep (see above).
  bool Wtype(const std::vector<std::string>& args) const;

 private:
  TempDataDir dir_;
  std::string runtime_dir_;
  std::unique_ptr<BackgroundProcess> sway_;
  std::string ipc_socket_;
};

class FootTerminal : public LoggedTerminal {
 public:
  // Throws std::runtime_error when foot's window does not come up; it has
  // the focus then.
  FootTerminal(const SwayDisplay& sway, const RealTerminalOptions& options);
  ~FootTerminal() override;
  // Sway criteria for foot's window: "[pid=N]".
  const std::string& window_id() const override { return window_id_; }

 private:
  std::unique_ptr<BackgroundProcess> foot_;
  std::string window_id_;
};

}  // namespace dialmap::e2e
