#include "platform/terminal/terminal_screen.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

TerminalScreen::TerminalScreen(int key_fd, int tty_fd)
    : TerminalScreen(key_fd, tty_fd, LoadTerminalCaps(nullptr, tty_fd)) {}

TerminalScreen::TerminalScreen(int key_fd, int tty_fd, TerminalCaps caps)
    : key_fd_(key_fd),
      tty_fd_(tty_fd),
      caps_(Addressable(std::move(caps))),
      parser_(isatty(key_fd) == 1 ? KeySource::kTerminal : KeySource::kPipe) {}

TerminalScreen::~TerminalScreen() { Leave(); }

std::string TerminalScreen::Enter() {
  termios modes{};
  if (tcgetattr(tty_fd_, &modes) == 0) saved_modes_ = modes;
  // The relay comes first, so that no signal finds the terminal changed
  // and nobody to give it back.
  relay_ = std::make_unique<SignalRelay>(tty_fd_, saved_modes_ ? &*saved_modes_ : nullptr,
                                         LeaveBytes(caps_, !caps_.ss.empty()));
  if (saved_modes_) {
    const termios raw = RawModes(*saved_modes_);
    tcsetattr(tty_fd_, TCSADRAIN, &raw);
  }
  entered_ = true;
  size_ = TerminalSizeOf(tty_fd_);
  return caps_.smcup + (caps_.charset == Charset::kAscii ? caps_.enacs : "");
}

void TerminalScreen::Leave() {
  if (!entered_) return;
  WriteAll(tty_fd_, LeaveBytes(caps_, cursor_styled_));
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

void TerminalScreen::Present(const VideoMemory& video) {
  ThrowIfSignalled();
  std::string prefix;
  if (!entered_) prefix = Enter();
  if (relay_->TakeRedraw()) {
    Reset();
  } else if (prefix.empty() && &video == last_video_ && video.generation() == last_generation_) {
    return;
  }
  last_video_ = &video;
  last_generation_ = video.generation();
  Show(TakePicture(video, size_), std::move(prefix));
}

void TerminalScreen::Show(const Picture& picture, std::string prefix) {
  Frame frame = NewFrame(shown_ ? &*shown_ : nullptr, picture, caps_);
  WriteAll(tty_fd_, prefix + frame.bytes);
  shown_ = std::move(frame.state);
  cursor_styled_ = cursor_styled_ || shown_->cursor_style != 0;
}

// After a resize, or after the process was stopped and continued (when
// the shell may have had the terminal and changed its modes): the next
// frame is drawn afresh.
void TerminalScreen::Reset() {
  if (saved_modes_) {
    const termios raw = RawModes(*saved_modes_);
    tcsetattr(tty_fd_, TCSADRAIN, &raw);
  }
  size_ = TerminalSizeOf(tty_fd_);
  shown_.reset();
}

void TerminalScreen::Redraw(std::string prefix) {
  if (!shown_) return;
  Picture picture = shown_->picture;
  Reset();
  picture.size = size_;
  Show(picture, std::move(prefix));
}

// As less and vim do on SIGTSTP: the terminal is the shell's while the
// process is stopped, and ours again, drawn afresh, when it continues.
void TerminalScreen::Suspend() {
  WriteAll(tty_fd_, LeaveBytes(caps_, cursor_styled_));
  if (saved_modes_) tcsetattr(tty_fd_, TCSADRAIN, &*saved_modes_);
  relay_->StopHere();
  relay_->TakeRedraw();  // the SIGCONT that ended the stop: drawn here
  Redraw(caps_.smcup);
}

bool TerminalScreen::CanShowRows(int rows) const { return TerminalSizeOf(tty_fd_).Offers(rows); }

Key TerminalScreen::NextKey() {
  for (;;) {
    ThrowIfSignalled();
    if (!keys_.empty()) {
      Key k = std::move(keys_.front());
      keys_.pop_front();
      return k;
    }
    if (input_ended_) return key::Char(key::kEsc);
    WaitForInput();
  }
}

void TerminalScreen::WaitForInput() {
  pollfd fds[2] = {{key_fd_, POLLIN, 0}, {relay_ ? relay_->wake_fd() : -1, POLLIN, 0}};
  const int timeout = parser_.pending() ? kEscTimeoutMs : -1;
  const int ready = poll(fds, 2, timeout);
  if (ready < 0) {
    if (errno != EINTR) input_ended_ = true;
    return;
  }
  if (ready == 0) {
    for (Key& k : parser_.Timeout()) keys_.push_back(std::move(k));
    return;
  }
  if (fds[1].revents != 0) {
    relay_->Drain();
    if (relay_->TakeStop()) Suspend();
    if (relay_->TakeRedraw()) Redraw();
  }
  if (fds[0].revents != 0) ReadKeys((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0);
}

void TerminalScreen::ReadKeys(bool failing) {
  char buffer[4096];
  const ssize_t n = read(key_fd_, buffer, sizeof buffer);
  if (n > 0) {
    for (Key& k : parser_.Feed(std::string_view(buffer, static_cast<size_t>(n)))) {
      keys_.push_back(std::move(k));
    }
    return;
  }
  // A descriptor that keeps failing would wake every poll: it counts as ended.
  if (n < 0 && (errno == EINTR || errno == EAGAIN) && !failing) return;
  // The end of the input (or a terminal that hung up): what was open
  // ends there, and every wait from now on answers Esc.
  input_ended_ = true;
  for (Key& k : parser_.Timeout()) keys_.push_back(std::move(k));
}

}  // namespace dialmap
