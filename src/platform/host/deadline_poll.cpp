/*
 * Repeats poll after a signal, recomputing the time left so that the deadline stays fixed.
 */
#include "platform/host/deadline_poll.h"

#include <poll.h>

#include <cerrno>

namespace dialmap {

bool PollUntil(int fd, short events, DeadlineClock::time_point deadline) {
  for (;;) {
    // Rounding up turns 0.4 ms left into a 1 ms wait, not a timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - DeadlineClock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, events, 0};
    const int n = poll(&ready, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

}  // namespace dialmap
