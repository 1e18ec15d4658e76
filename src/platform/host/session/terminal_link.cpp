#include "platform/host/session/terminal_link.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/write_all.h"
#include "platform/terminal/tty.h"

namespace dialmap {
namespace {

termios Quiet(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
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
  writer_.reset();  // what is queued goes out first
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
  if (original_) Set(RawModes(*original_));
}

void TerminalLink::Restore(bool flush) {
  if (!changed_ || !original_) return;
  tcsetattr(in_fd_, flush ? TCSAFLUSH : TCSADRAIN, &*original_);
  changed_ = false;
}

TerminalSize TerminalLink::Size() const { return TerminalSizeOf(out_fd_); }

void TerminalLink::StartWriter() {
  constexpr size_t kMaxBacklog = 256 * 1024;
  if (writer_) return;
  // A terminal that has gone away takes nothing more.
  const int fd = write_fd_;
  writer_ = std::make_unique<ByteConveyor>([fd](std::string_view bytes) { WriteAll(fd, bytes); },
                                           kMaxBacklog);
}

// Before the writer runs, bytes go out here and now.
void TerminalLink::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (writer_) {
    writer_->Feed(bytes);
    writer_->Wait();
  } else {
    WriteAll(write_fd_, bytes);  // a terminal that has gone away takes nothing more
  }
}

// A key's echo should not wait for the writer to wake: with nothing
// waiting, what the terminal takes at once is written here.
void TerminalLink::Queue(std::string_view bytes) {
  if (writer_) {
    if (writer_->idle()) bytes.remove_prefix(WriteNow(bytes));
    writer_->Feed(bytes);
  } else {
    WriteAll(write_fd_, bytes);
  }
}

size_t TerminalLink::WriteNow(std::string_view bytes) {
  for (;;) {
    const ssize_t n = write(write_fd_, bytes.data(), bytes.size());
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;  // full: the writer waits for it
  }
}

bool TerminalLink::full() const { return writer_ && writer_->full(); }
int TerminalLink::room_fd() const { return writer_ ? writer_->room_fd() : -1; }
void TerminalLink::TakeRoom() {
  if (writer_) writer_->TakeRoom();
}

}  // namespace dialmap
