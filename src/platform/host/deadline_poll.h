// One wait for a descriptor that a whole exchange shares: poll until the
// deadline, resumed after a signal, so that no step of a conversation
// with a slow or silent peer waits longer than the exchange may take.
#pragma once

#include <chrono>

namespace dialmap {

using DeadlineClock = std::chrono::steady_clock;

// True when `fd` is ready (or failed: the next read or write tells) before
// `deadline`; false on the timeout or a poll error.
bool PollUntil(int fd, short events, DeadlineClock::time_point deadline);

}  // namespace dialmap
