// tmux and GNU screen inside xterm on a virtual X display: the program
// runs in a multiplexer's window, the multiplexer in xterm, whose log (the
// multiplexer's own drawing) gives the screen as xterm shows it; tmux's
// pane can also be read by capture-pane. Each has a private server (tmux's
// socket, screen's SCREENDIR) and configuration: no status line, so that
// the program has the whole of xterm, Esc passed on at once, and the
// session ended with the object (not left detached).
//
// Measured with tmux 3.3a and screen 4.9.0 in xterm 379 (checked afresh
// by terminal_facts_e2e_test):
// - Neither answers the mode query for focus reports (CSI ? 1004 $ p) nor
//   the cursor style query (DECRQSS); each answers the device attributes
//   itself (CSI ? 1 ; 2 c), and neither passes the kitty keyboard
//   protocol's query on.
// - tmux with focus-events on sends CSI O and CSI I to a program that set
//   CSI ? 1004 h when xterm loses and gains the focus; it starts as
//   focused, so the first focus xterm gets is not passed on. With
//   focus-events off (its default), nothing. screen never sends them.
// - WINDOWID is xterm's, passed on by both (from the environment they were
//   started in).
// - Ctrl or Shift alone, or both: nothing reaches the program.
#pragma once

#include <string>
#include <vector>

#include "e2e/harness/real_terminal.h"
#include "e2e/harness/temp_data_dir.h"
#include "e2e/harness/x_display.h"

namespace dialmap::e2e {

// Made before xterm starts: the multiplexer's configuration and server
// live there.
struct MultiplexerDir {
  TempDataDir multiplexer_dir;
};

class TmuxInXterm : private MultiplexerDir, public XtermTerminal {
 public:
  TmuxInXterm(const XDisplay& display, const RealTerminalOptions& options, bool focus_events);
  ~TmuxInXterm() override;
  // The pane's text as tmux has it (capture-pane -p), with its colours and
  // attributes as SGR when `escapes`.
  std::string CapturePane(bool escapes) const;
  // A command to tmux's server (as `tmux new-window`); false when it fails.
  bool Command(const std::vector<std::string>& args) const;

 private:
  std::string socket_;
};

class ScreenInXterm : private MultiplexerDir, public XtermTerminal {
 public:
  ScreenInXterm(const XDisplay& display, const RealTerminalOptions& options);
  ~ScreenInXterm() override;

 private:
  std::string screen_dir_;
};

}  // namespace dialmap::e2e
