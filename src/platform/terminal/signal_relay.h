// Signals while the terminal is ours, relayed to the code that owns it.
// A handler can safely do next to nothing: it notes the signal and writes
// a byte to a self-pipe, whose read end wakes a poll(); the owner looks at
// `terminating()` and `TakeRedraw()` at its next chance. For a program
// busy elsewhere, a terminating signal also starts a watchdog: if the
// relay still exists kWatchdogSeconds later, the SIGALRM handler restores
// the terminal itself (the bytes and modes given at installation) and ends
// the process with the signal. Dispositions are process-wide, so there is
// one relay at a time; it puts the previous handlers back when destroyed.
#pragma once

#include <termios.h>

#include <string>

namespace dialmap {

class SignalRelay {
 public:
  static constexpr unsigned kWatchdogSeconds = 2;

  // `leave` gives the terminal on `tty_fd` back; `modes`, if not null, are
  // its modes from before we changed them. Throws std::system_error if no
  // self-pipe can be made, std::logic_error if a relay exists already.
  SignalRelay(int tty_fd, const termios* modes, const std::string& leave);
  ~SignalRelay();
  SignalRelay(const SignalRelay&) = delete;
  SignalRelay& operator=(const SignalRelay&) = delete;

  int wake_fd() const { return wake_read_; }
  void Drain();

  // The SIGINT, SIGTERM or SIGHUP caught, or 0.
  int terminating() const;
  // Whether a SIGWINCH or SIGCONT came since the last call.
  bool TakeRedraw();

 private:
  int wake_read_;
};

}  // namespace dialmap
