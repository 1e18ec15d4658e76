#include "platform/host/terminal_link.h"

#include <fcntl.h>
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

// The terminal of `fd` opened afresh, non-blocking; -1 when it cannot be.
int OwnDescriptor(int fd) {
  const char* name = isatty(fd) == 1 ? ttyname(fd) : nullptr;
  if (name == nullptr) return -1;
  return open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

TerminalLink::TerminalLink(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  termios modes{};
  if (tcgetattr(in_fd_, &modes) == 0) original_ = modes;
  write_fd_ = OwnDescriptor(out_fd_);
  if (write_fd_ < 0) write_fd_ = out_fd_;
}

TerminalLink::~TerminalLink() {
  Restore();
  if (write_fd_ != out_fd_) close(write_fd_);
}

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
  Queue(bytes);
  while (queued() > 0) {
    Flush();
    if (queued() == 0 || write_fd_ < 0) break;
    pollfd writable{write_fd_, POLLOUT, 0};
    if (poll(&writable, 1, -1) < 0 && errno != EINTR) break;
    if ((writable.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
  }
  queue_.clear();
  sent_ = 0;
}

void TerminalLink::Queue(std::string_view bytes) {
  if (sent_ > 0 && sent_ == queue_.size()) {
    queue_.clear();
    sent_ = 0;
  }
  queue_.append(bytes);
}

void TerminalLink::Flush() {
  sent_ += WriteSome(std::string_view(queue_).substr(sent_));
  // What went is dropped once it is most of the queue.
  if (sent_ > queue_.size() / 2) {
    queue_.erase(0, sent_);
    sent_ = 0;
  }
}

// A terminal that has gone away takes nothing more: what it would not
// take counts as sent.
size_t TerminalLink::WriteSome(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(write_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return done;
    } else {
      return bytes.size();
    }
  }
  return done;
}

}  // namespace dialmap
