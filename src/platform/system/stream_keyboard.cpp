/*
 * Queues keys decoded from a descriptor: NextKey takes from the queue and, only while it is empty,
 * has ReadMore sleep in poll and feed the parser.
 */
#include "platform/system/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace dialmap {

StreamKeyboard::StreamKeyboard(int fd) : fd_(fd), ended_(fd < 0 || isatty(fd) == 1) {}

// Blocks (sleeping in poll) for more bytes; false at the end of input.
bool StreamKeyboard::ReadMore() {
  char buffer[256];
  for (;;) {
    pollfd pfd{fd_, POLLIN, 0};
    // With nothing pending, -1 waits without limit, so a poll result of 0 means an unfinished
    // sequence timed out.
    const int timeout = parser_.pending() ? kEscTimeoutMs : -1;
    const int ready = poll(&pfd, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      for (Key& k : parser_.Timeout()) keys_.push_back(std::move(k));
      return true;
    }
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // Bytes still pending at the end become keys too; NextKey empties the queue before it falls
      // back to Esc.
      for (Key& k : parser_.Timeout()) keys_.push_back(std::move(k));
      return false;
    }
    for (Key& k : parser_.Feed(std::string_view(buffer, static_cast<size_t>(n)))) {
      keys_.push_back(std::move(k));
    }
    return true;
  }
}

Key StreamKeyboard::NextKey() {
  while (keys_.empty() && !ended_) ended_ = !ReadMore();
  if (keys_.empty()) return key::Char(key::kEsc);
  Key k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

}  // namespace dialmap
