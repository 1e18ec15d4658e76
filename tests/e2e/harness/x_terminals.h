// More real terminals on a virtual X display, each running its program
// through the pty tee (tests/e2e/pty_tee.cpp), whose log of the program's
// output is replayed into libvterm for the screen, as xterm's own log is:
// Konsole, st, Alacritty (on Mesa's software OpenGL), urxvt and mlterm.
// Each opens at the size asked for, in a configuration of its own (none of
// the machine's user), and gives its X window, found by its process, for
// keys pressed with XDisplay. urxvt reads the X resources of the display
// as it starts (XDisplay::LoadResources).
//
// Measured on Xvfb with Debian 12's versions (Konsole 22.12, st 0.9,
// Alacritty 0.11, urxvt 9.30, mlterm 3.9; terminal_facts_e2e_test checks
// each of these afresh), keys as XTEST events from xdotool:
// - Mode query for focus reports (CSI ? 1004 $ p): urxvt and mlterm answer
//   CSI ? 1004 ; 2 $ y (reset); Konsole, st and Alacritty do not answer.
// - Focus reports: all five send CSI I and CSI O on focus changes once
//   CSI ? 1004 h is set (the first CSI I on the first focus, none before).
//   Konsole (Qt) takes a focus that comes back at once (xdotool's next
//   command) as never gone: no CSI O, no CSI I (seen, not checked).
// - WINDOWID: all set it. It is the window found by the terminal's process,
//   except in mlterm, where it is an inner window of that one.
// - Ctrl or Shift pressed and released alone: nothing is sent, nor for
//   Ctrl+Shift; the key typed after Ctrl+Shift arrives (Konsole, st,
//   Alacritty, mlterm; urxvt below).
// - urxvt: with its ISO 14755 mode on (the default), Ctrl+Shift pressed
//   and released eats the key that comes next; with URxvt.iso14755: false
//   or URxvt.iso14755_52: false loaded (either one), the key arrives.
// - The cursor style query (DECRQSS, ESC P $ q SP q ESC \): mlterm answers
//   it as xterm does, ESC P 1 $ r 2 SP q ESC \ (a steady block) at start
//   and "1 q" after CSI 0 q (a blinking block); the others do not answer.
// - mlterm's cursor visibility (CSI ? 25 l / h) is one for both screens,
//   as in xterm: hidden on the main screen, it stays hidden on the
//   alternate one, and shown there, it is shown back on the main one
//   (both its mode answers and its pixels say so).
// - Primary device attributes: Konsole CSI ? 62 ; 1 ; 4 c, st and
//   Alacritty CSI ? 6 c, urxvt CSI ? 1 ; 2 c, mlterm CSI ? 63 ; ... c.
// - None of them answers the kitty keyboard protocol's query (CSI ? u).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "e2e/harness/child_process.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/x_display.h"

namespace dialmap::e2e {

enum class XTerminalKind : uint8_t { kKonsole, kSt, kAlacritty, kUrxvt, kMlterm };

// The program to look for on PATH (Debian's package in ./dev's list).
std::string ProgramOf(XTerminalKind kind);

class XTerminal : public LoggedTerminal {
 public:
  // Throws std::runtime_error when the terminal does not come up.
  XTerminal(const XDisplay& display, XTerminalKind kind, const RealTerminalOptions& options);
  ~XTerminal() override;
  const std::string& window_id() const override { return window_id_; }
  pid_t pid() const { return terminal_->pid(); }

 private:
  std::unique_ptr<BackgroundProcess> terminal_;
  std::string window_id_;
};

}  // namespace dialmap::e2e
