// Real terminals on a virtual X display, each running one program, for the
// tests that must see what a real terminal does: kitty, read back through
// its remote control on a private socket, and xterm, read back by
// rebuilding its screen with libvterm from xterm's own log of the
// program's output (LoggedTerminal, which the terminals of x_terminals.h,
// multiplexers.h and sway_display.h share, with the pty tee's log). Both
// give their X window for keys pressed with XDisplay. Reads of kitty's
// screen are taken every 50 ms while waiting (kitty has no way to tell
// that it changed); a log is watched. terminal_catalog.h starts any of
// them by name.
//
// Measured with xterm 379 on Xvfb (terminal_facts_e2e_test checks these):
// - It answers the mode query for focus reports (CSI ? 1004 ; 2 $ y) and
//   sends CSI I / CSI O on every focus change once CSI ? 1004 h is set.
// - The cursor style query (DECRQSS, ESC P $ q SP q ESC \) is answered:
//   ESC P 1 $ r 2 SP q ESC \ at start (a steady block); CSI 0 q makes it
//   "1 q", a blinking block (its pixels come and go), not the style it
//   started with, so a program that wants the start style back must ask
//   for it first and set that.
// - Cursor visibility (CSI ? 25 l / h) is one for both screens.
// - WINDOWID is its window; Ctrl or Shift alone sends nothing.
//
// Measured with kitty 0.26.5 on Xvfb (keys as XTEST events from xdotool,
// a program that pushed CSI > 31 u; real_terminal_e2e_test measures the
// main ones afresh):
// - A modifier key's own bit is absent from its press and present in its
//   release: Ctrl down CSI 57442u, Shift down CSI 57441;5u, Shift up
//   CSI 57441;6:3u, Ctrl up CSI 57442;5:3u (ModifierBitStyle::
//   kOnReleaseOnly). The exception, most times but not always (many
//   kittys starting at once), is the very first key after kitty starts,
//   whose press carries its bit (CSI 57442;5u).
// - Lock bits follow the X state before the event: Caps Lock's first
//   press CSI 57358u, its release CSI 57358;65:3u, the second press and
//   release both with 65; Num Lock likewise with 129.
// - Alt and Super held show in the others' events (3, 9 added to 1), and
//   their own events are 57443 and 57444.
// - Text keys report text on presses and repeats, not on releases
//   (CSI 98;;98u, CSI 98;1:3u); F3 is CSI R; Enter CSI 13u.
// - kitty's own Ctrl+Shift shortcuts (its defaults, kept with
//   KittyOptions::keep_shortcuts) swallow the letter's press and release,
//   so Ctrl+Shift+C reaches the program as a bare Ctrl+Shift chord; after
//   Ctrl+Shift+A (a prefix) not even the modifiers' releases arrive.
// - It answers the mode query for focus reports (CSI ? 1004 ; 2 $ y) and
//   the cursor style query ("1 q": its cursor blinks), and starts as
//   focused: the first focus it gets sends no CSI I, the later changes
//   send CSI O and CSI I. Device attributes CSI ? 62 ; c.
// - xdotool by key symbol holds Shift_L around Shift_R and Control_L
//   around Control_R, and presses Num Lock for keypad symbols, leaving it
//   on: the modifier keys go by key code (see xkeys).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/child_process.h"
#include "e2e/harness/temp_data_dir.h"
#include "e2e/harness/terminal_emulator.h"
#include "e2e/harness/watched_file.h"
#include "e2e/harness/x_display.h"

namespace dialmap::e2e {

struct RealTerminalOptions {
  std::vector<std::string> argv = {};  // the program run in the terminal
  std::map<std::string, std::optional<std::string>> env = {};
  std::string working_dir = {};
  int rows = 25;
  int cols = 80;
  // kitty only: keep kitty's own keyboard shortcuts (by default all are
  // cleared, so that every key reaches the program).
  bool keep_shortcuts = false;
  // kitty only: the text of a kitty.conf to start with (empty: none). Its
  // shortcuts count only with keep_shortcuts.
  std::string kitty_conf = {};
};

class RealTerminal {
 public:
  // A terminal on Xvfb under a sanitizer build on a busy machine is slow.
  static constexpr std::chrono::milliseconds kRealTerminalWait{15000};

  virtual ~RealTerminal() = default;
  // The X window, for XDisplay::Focus.
  virtual const std::string& window_id() const = 0;
  // The screen as it is now, rebuilt in an emulator (text, colours, cursor).
  virtual std::unique_ptr<TerminalEmulator> Screen() = 0;
  // Until some row holds `text`; the failure shows the screen.
  ::testing::AssertionResult WaitForText(std::string_view text,
                                         std::chrono::milliseconds timeout = kRealTerminalWait);
  // Until `done` holds for the screen; the failure names `what` and shows
  // the screen.
  ::testing::AssertionResult WaitFor(const std::function<bool(const TerminalEmulator&)>& done,
                                     std::string_view what,
                                     std::chrono::milliseconds timeout = kRealTerminalWait);

 protected:
  // Sleeps until the screen may have changed, at most `max_wait`.
  virtual void AwaitChange(std::chrono::milliseconds max_wait) = 0;
};

class KittyTerminal : public RealTerminal {
 public:
  // Throws std::runtime_error when kitty does not come up.
  KittyTerminal(const XDisplay& display, const RealTerminalOptions& options);
  const std::string& window_id() const override { return window_id_; }
  std::unique_ptr<TerminalEmulator> Screen() override;
  // kitty @ get-text of the screen, with colours (--ansi) or without.
  std::string GetText(bool ansi);

 private:
  void AwaitChange(std::chrono::milliseconds max_wait) override;

  TempDataDir dir_;
  std::string socket_;
  int rows_;
  int cols_;
  std::unique_ptr<BackgroundProcess> kitty_;
  std::string window_id_;
};

// A terminal whose screen is rebuilt with libvterm from a log of every
// byte its program wrote (xterm's own log, or the pty tee's), watched so
// that a wait wakes as soon as the program writes.
class LoggedTerminal : public RealTerminal {
 public:
  std::unique_ptr<TerminalEmulator> Screen() override;
  // Everything the program has written so far.
  std::string Output() const { return log_.Bytes(); }

 protected:
  LoggedTerminal(int rows, int cols);
  void AwaitChange(std::chrono::milliseconds max_wait) override { log_.AwaitChange(max_wait); }
  TempDataDir& dir() { return dir_; }
  const TempDataDir& dir() const { return dir_; }
  const std::string& log_path() const { return log_.path(); }
  // The options' program run through the pty tee into the log, once the
  // terminal has the options' size.
  std::vector<std::string> TeedProgram(const RealTerminalOptions& options) const;

 private:
  TempDataDir dir_;
  WatchedFile log_;
  int rows_;
  int cols_;
};

class XtermTerminal : public LoggedTerminal {
 public:
  XtermTerminal(const XDisplay& display, const RealTerminalOptions& options);
  ~XtermTerminal() override;
  const std::string& window_id() const override { return window_id_; }

 private:
  std::unique_ptr<BackgroundProcess> xterm_;
  std::string window_id_;
};

// The X window of the program `pid` (the first that `xdotool search
// --pid` finds, waiting for it); throws std::runtime_error naming `what`
// and showing `messages` when none comes.
std::string WindowOfProcess(const XDisplay& display, pid_t pid, const std::string& what,
                            const std::function<std::string()>& messages);

// A terminal's own messages go to `path`, not to the test's output.
std::unique_ptr<BackgroundProcess> StartWithOutputIn(ProcessOptions options,
                                                     const std::string& path);

}  // namespace dialmap::e2e
