#include "platform/terminal/terminal_screen.h"

#include <unistd.h>

#include <utility>

#include "platform/system/write_all.h"
#include "platform/terminal/tty.h"

namespace dialmap {
namespace {

// The cursor's own style comes back after cnorm, which may reset it.
std::string LeaveBytes(const TerminalCaps& caps, bool style_changed) {
  const bool line_drawing = caps.charset == Charset::kAscii;
  std::string bytes = (line_drawing ? caps.rmacs : "") + caps.sgr0 + caps.cnorm;
  if (style_changed) bytes += caps.se.empty() ? Expand(caps.ss, 0) : caps.se;
  return bytes + caps.rmcup;
}

// A terminal that cannot place its cursor should not get this back end;
// if it does, ANSI is the likeliest to work.
TerminalCaps Addressable(TerminalCaps caps) {
  if (caps.addressable()) return caps;
  TerminalCaps ansi = AnsiTerminalCaps(8);
  ansi.bce = false;
  ansi.charset = caps.charset;
  return ansi;
}

MenuTerminal::Keys KeysFrom(int key_fd) {
  return {key_fd, isatty(key_fd) == 1 ? KeySource::kTerminal : KeySource::kPipe, kEscTimeoutMs};
}

}  // namespace

TerminalScreen::TerminalScreen(int key_fd, int tty_fd)
    : TerminalScreen(key_fd, tty_fd, LoadTerminalCaps(nullptr, tty_fd)) {}

TerminalScreen::TerminalScreen(int key_fd, int tty_fd, TerminalCaps caps)
    : tty_fd_(tty_fd),
      caps_(Addressable(std::move(caps))),
      menu_(*this, tty_fd, caps_, KeysFrom(key_fd)) {}

TerminalScreen::~TerminalScreen() { Leave(); }

std::string TerminalScreen::Enter() {
  termios modes{};
  if (tcgetattr(tty_fd_, &modes) == 0) saved_modes_ = modes;
  // The relay comes first, so that no signal finds the terminal changed
  // and nobody to give it back.
  relay_ = std::make_unique<SignalRelay>(tty_fd_, saved_modes_ ? &*saved_modes_ : nullptr,
                                         LeaveBytes(caps_, !caps_.ss.empty()));
  SetRaw();
  entered_ = true;
  return caps_.smcup + (caps_.charset == Charset::kAscii ? caps_.enacs : "");
}

void TerminalScreen::Leave() {
  if (!entered_) return;
  WriteAll(tty_fd_, LeaveBytes(caps_, menu_.cursor_styled()));
  // TCSAFLUSH: keys typed but not read are not left to the shell.
  if (saved_modes_) tcsetattr(tty_fd_, TCSAFLUSH, &*saved_modes_);
  const int unreported = signal_thrown_ ? 0 : relay_->terminating();
  relay_.reset();
  entered_ = false;
  if (unreported != 0) EndWithSignal(unreported);
}

void TerminalScreen::ThrowIfSignalled() {
  if (!relay_ || relay_->terminating() == 0) return;
  signal_thrown_ = true;
  throw TerminalSignal{relay_->terminating()};
}

void TerminalScreen::SetRaw() {
  if (!saved_modes_) return;
  const termios raw = RawModes(*saved_modes_);
  tcsetattr(tty_fd_, TCSADRAIN, &raw);
}

void TerminalScreen::Present(const VideoMemory& video) {
  if (!entered_) menu_.Invalidate(Enter());
  menu_.Present(video);
}

void TerminalScreen::Write(std::string_view bytes) { WriteAll(tty_fd_, bytes); }

// After a resize, or after the process was stopped and continued (when
// the shell may have had the terminal and changed its modes): the
// terminal is raw again and drawn afresh.
void TerminalScreen::TakeSignals() {
  if (!relay_) return;
  ThrowIfSignalled();
  if (relay_->TakeStop()) Suspend();
  if (!relay_->TakeRedraw()) return;
  SetRaw();
  menu_.Invalidate();
}

// As less and vim do on SIGTSTP: the terminal is the shell's while the
// process is stopped, and ours again, drawn afresh, when it continues.
void TerminalScreen::Suspend() {
  WriteAll(tty_fd_, LeaveBytes(caps_, menu_.cursor_styled()));
  if (saved_modes_) tcsetattr(tty_fd_, TCSADRAIN, &*saved_modes_);
  relay_->StopHere();
  relay_->TakeRedraw();  // the SIGCONT that ended the stop: drawn here
  SetRaw();
  menu_.Invalidate(caps_.smcup);
}

}  // namespace dialmap
