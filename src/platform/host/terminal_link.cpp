#include "platform/host/terminal_link.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace dialmap {
namespace {

constexpr TerminalSize kUnknownSize{25, 80};

termios Quiet(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

termios Raw(termios modes) {
  cfmakeraw(&modes);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

TerminalLink::TerminalLink(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  termios modes{};
  if (tcgetattr(in_fd_, &modes) == 0) original_ = modes;
}

TerminalLink::~TerminalLink() { Restore(); }

bool TerminalLink::IsTerminal() const { return isatty(in_fd_) == 1 && isatty(out_fd_) == 1; }

void TerminalLink::Set(const termios& modes) {
  while (tcsetattr(in_fd_, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
  changed_ = true;
}

void TerminalLink::EnterQuiet() {
  if (original_) Set(Quiet(*original_));
}

void TerminalLink::EnterRaw() {
  if (original_) Set(Raw(*original_));
}

void TerminalLink::Restore(bool flush) {
  if (!changed_ || !original_) return;
  tcsetattr(in_fd_, flush ? TCSAFLUSH : TCSADRAIN, &*original_);
  changed_ = false;
}

TerminalSize TerminalLink::Size() const {
  winsize window{};
  if (ioctl(out_fd_, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    return TerminalSize{window.ws_row, window.ws_col};
  }
  return kUnknownSize;
}

void TerminalLink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(out_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd writable{out_fd_, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace dialmap
