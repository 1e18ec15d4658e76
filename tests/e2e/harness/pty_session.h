// A program under test in a pseudo-terminal, used as a person uses it: keys
// typed, the screen read back through a terminal emulator fed with every
// byte the program writes. Every wait sleeps in poll() and gives up after a
// bounded time, with the whole screen in the failure message; a program
// that has ended fails a wait at once. The test keeps the pty's slave side
// open, so the terminal settings the program leaves behind can be read
// after it ended. Rows and columns are 1-based.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/harness/named_keys.h"
#include "e2e/harness/pty_spawn.h"
#include "e2e/harness/terminal_emulator.h"

namespace dialmap::e2e {

using Milliseconds = std::chrono::milliseconds;

// Long enough for a sanitizer build on a busy machine, short enough that a
// broken build fails fast.
constexpr Milliseconds kDefaultWait{5000};

// Bytes with control characters shown as \e, \r, \n and \xNN.
std::string Printable(std::string_view bytes);

class PtySession {
 public:
  // Starts the program; throws std::runtime_error when it cannot be run.
  explicit PtySession(SessionOptions options);
  ~PtySession();  // a program still running is killed
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Input, as the terminal would send it: raw bytes, or typed and pressed
  // keys in the keyboard protocol the program asked for (legacy bytes
  // until it pushes kitty flags).
  void Send(std::string_view bytes);
  void Type(std::string_view utf8_text) { term_.keyboard().Type(utf8_text); }
  void Press(const KeyPress& key) { term_.Press(key); }
  void Press(std::initializer_list<KeyPress> keys);
  void Paste(std::string_view text) { term_.keyboard().Paste(text); }
  // Key by key: Down, Up, Tap, Chord (see kitty_keyboard.h).
  KittyKeyboard& keyboard() { return term_.keyboard(); }
  // The bytes of all the keys `keys` presses go to the program in one
  // write, as a terminal hands over keys typed faster than it is read.
  void Together(const std::function<void()>& keys);
  TerminalEmulator& terminal() { return term_; }

  // Waiting. Each returns success as soon as the condition holds.
  ::testing::AssertionResult WaitFor(const std::function<bool(const TerminalEmulator&)>& done,
                                     std::string_view what, Milliseconds timeout = kDefaultWait);
  ::testing::AssertionResult WaitForText(std::string_view text, Milliseconds timeout = kDefaultWait);
  // Row `row`, trailing blanks removed, equals `text`.
  ::testing::AssertionResult WaitForRow(int row, std::string_view text,
                                        Milliseconds timeout = kDefaultWait);
  ::testing::AssertionResult WaitForExit(Milliseconds timeout = kDefaultWait);
  // The program has written nothing for `quiet`: the screen has settled.
  ::testing::AssertionResult WaitQuiet(Milliseconds quiet = Milliseconds(200),
                                       Milliseconds timeout = kDefaultWait);
  // Any condition, the program's output read meanwhile. `wake_fd`, when
  // given, is polled too: its becoming readable has the condition checked
  // again (e.g. a watch on a file the condition reads; see ProbeLog).
  ::testing::AssertionResult WaitUntil(const std::function<bool()>& done, std::string_view what,
                                       Milliseconds timeout = kDefaultWait, int wake_fd = -1);

  // Reading back.
  const TerminalEmulator& screen() const { return term_; }
  std::string RowText(int row) const { return term_.RowText(row); }
  std::string TextAt(int row, int col, int length) const { return term_.TextAt(row, col, length); }
  DosColors DosColorsAt(int row, int col) const { return term_.DosColorsAt(row, col); }
  CursorState cursor() const { return term_.cursor(); }
  bool alt_screen() const { return term_.alt_screen(); }
  // Every byte the program wrote, in order.
  const std::string& output() const { return output_; }
  // The screen, the process state and the end of the output.
  std::string Dump() const;

  // The process.
  pid_t pid() const { return pid_; }
  bool exited() const { return exit_status_.has_value(); }
  // Only after the program ended.
  ExitStatus exit_status() const { return exit_status_.value(); }
  // The new size goes to the pty (the kernel sends SIGWINCH) and the emulator.
  void Resize(int rows, int cols);
  void Signal(int signal);
  // The pty's settings now, and as they were before the program started.
  termios CurrentTermios() const;
  const termios& initial_termios() const { return initial_termios_; }

 private:
  void Pump(Milliseconds max_wait, int wake_fd = -1);
  bool ReadAvailable();
  void Reap();
  void WriteAll(std::string_view bytes);

  TerminalEmulator term_;
  int master_ = -1;
  int slave_ = -1;
  int pidfd_ = -1;
  pid_t pid_ = -1;
  termios initial_termios_{};
  std::optional<ExitStatus> exit_status_;
  std::string output_;
  std::optional<std::string> held_input_;  // inside Together()
};

}  // namespace dialmap::e2e
