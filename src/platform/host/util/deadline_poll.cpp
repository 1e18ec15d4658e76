#include "platform/host/util/deadline_poll.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace dialmap {

bool PollUntil(int fd, short events, DeadlineClock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - DeadlineClock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, events, 0};
    const int n = poll(&ready, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

bool WriteAllUntil(int fd, std::string_view bytes, DeadlineClock::time_point deadline,
                   Channel channel) {
  while (!bytes.empty()) {
    const ssize_t n = channel == Channel::kSocket
                          ? send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                          : write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      return false;
    } else if (errno == EAGAIN && !PollUntil(fd, POLLOUT, deadline)) {
      return false;
    }
  }
  return true;
}

}  // namespace dialmap
