// The terminal back end: the video memory drawn on a terminal, keys read
// from it. Building one touches nothing; the first Present takes the
// terminal over (raw mode, the alternate screen, our cursor), and the
// destructor gives it back exactly as it was: the shell's screen, the
// cursor visible in its own style, the modes, the default rendition. That
// holds for an exception unwinding through the program and for SIGINT,
// SIGTERM and SIGHUP, which the next Present or key wait turns into
// TerminalSignal (see terminal_signal.h); one that comes after the last of
// them is raised again by the destructor, once the terminal is restored.
// SIGQUIT and the fault signals restore it from their handler (see
// signal_relay.h). SIGTSTP gives the terminal back at the next key wait,
// stops the process, and takes the terminal again with a full redraw when
// it continues.
//
// Drawing and key waits are the menu terminal's (menu_terminal.h), the
// resident host's menu's too; this class owns the terminal around them.
// The keys may come from a pipe (where LF is Enter, not Ctrl+J): at its
// end every wait answers Esc. A resize (SIGWINCH) redraws at the new size;
// a terminal too small for the text mode (row_map.h: 80 x 24 for 25 rows)
// shows the size it needs instead. One screen at a time.
#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/terminal/menu_terminal.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_signal.h"

namespace dialmap {

class TerminalScreen : public Display, public Keyboard, private MenuTerminal::Owner {
 public:
  // Keys from `key_fd`, the screen on `tty_fd`, the terminal named by $TERM.
  TerminalScreen(int key_fd, int tty_fd);
  // Caps that are not addressable (TERM=dumb) are replaced by the ANSI
  // fallback; a caller that can should not use this back end for them.
  TerminalScreen(int key_fd, int tty_fd, TerminalCaps caps);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void Present(const VideoMemory& video) override;
  bool CanShowRows(int rows) const override { return menu_.CanShowRows(rows); }
  Key NextKey() override { return menu_.NextKey(); }

 private:
  // MenuTerminal::Owner
  void Write(std::string_view bytes) override;
  void TakeSignals() override;
  SignalRelay* signals() override { return relay_.get(); }

  // The bytes that take the terminal over; raw mode set, handlers installed.
  std::string Enter();
  void Leave();
  void ThrowIfSignalled();
  void SetRaw();
  void Suspend();

  int tty_fd_;
  TerminalCaps caps_;
  bool entered_ = false;
  std::optional<termios> saved_modes_;
  std::unique_ptr<SignalRelay> relay_;
  bool signal_thrown_ = false;  // then the catcher ends the process, not the destructor
  MenuTerminal menu_;
};

}  // namespace dialmap
