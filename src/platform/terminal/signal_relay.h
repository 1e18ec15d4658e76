// Signals while the terminal is ours, relayed to the code that owns it.
// A handler can safely do next to nothing: it notes the signal and writes
// a byte to a self-pipe, whose read end wakes a poll(); the owner looks at
// `terminating()`, `TakeRedraw()` and `TakeStop()` at its next chance. For
// a program busy elsewhere, a terminating signal also starts a watchdog:
// if the relay still exists kWatchdogSeconds later, the SIGALRM handler
// restores the terminal itself (the leave bytes and the modes) and ends
// the process with the signal. Signals that end the process at once
// (SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) restore it the same
// way in their handler, which then raises the signal again with its
// default action; one that was ignored at installation stays ignored.
// Both handlers that end the process remove its leftover files
// (leftover_files.h) and end the command it was waiting for
// (leftover_group.h) as well.
// Dispositions are process-wide, so there is one relay at a time; it puts
// the previous handlers back when destroyed. A fault (all of those but
// SIGQUIT, which is sent on purpose) may also leave a note: a line that
// says what was lost with the process, written once the terminal is back.
#pragma once

#include <termios.h>

#include <string>

namespace dialmap {

class SignalRelay {
 public:
  static constexpr unsigned kWatchdogSeconds = 2;
  // Leave bytes beyond this are cut: the handlers have no heap.
  static constexpr size_t kMaxLeave = 1024;

  // `leave` gives the terminal on `tty_fd` back; `modes`, if not null, are
  // its modes from before we changed them. Throws std::system_error if no
  // self-pipe can be made, std::logic_error if a relay exists already.
  SignalRelay(int tty_fd, const termios* modes, const std::string& leave);
  ~SignalRelay();
  SignalRelay(const SignalRelay&) = delete;
  SignalRelay& operator=(const SignalRelay&) = delete;

  // New leave bytes, for an owner whose terminal state changes while it
  // runs. A signal that comes meanwhile finds the old bytes or the new,
  // never a mixture.
  void SetLeave(const std::string& leave);
  // The line a fault leaves on the terminal (cut at kMaxLeave); none at first.
  void SetFaultNote(const std::string& note);

  int wake_fd() const { return wake_read_; }
  void Drain();

  // The SIGINT, SIGTERM or SIGHUP caught, or 0.
  int terminating() const;
  // Whether a SIGWINCH or SIGCONT came since the last call.
  bool TakeRedraw();
  // Whether a SIGTSTP came since the last call. SIGTSTP is caught: the
  // owner gives the terminal back, calls StopHere() and takes it again.
  bool TakeStop();
  // Stops the process as SIGTSTP would have; returns once it continues.
  void StopHere();

 private:
  int wake_read_;
};

}  // namespace dialmap
