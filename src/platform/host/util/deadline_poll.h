// One wait for a descriptor that a whole exchange shares: poll until the
// deadline, resumed after a signal, so that no step of a conversation
// with a slow or silent peer waits longer than the exchange may take.
#pragma once

#include <chrono>
#include <string_view>

namespace dialmap {

using DeadlineClock = std::chrono::steady_clock;

// True when `fd` is ready (or failed: the next read or write tells) before
// `deadline`; false on the timeout or a poll error.
bool PollUntil(int fd, short events, DeadlineClock::time_point deadline);

// How bytes go out: write(2), or for a socket send(2) without SIGPIPE, so
// that a peer that went away is a failed write and not the end of us.
enum class Channel { kFile, kSocket };

// Every byte of `bytes` out on `fd`, waiting while it is full but not past
// `deadline`; false when a write fails, takes nothing, or time runs out.
bool WriteAllUntil(int fd, std::string_view bytes, DeadlineClock::time_point deadline,
                   Channel channel = Channel::kFile);

}  // namespace dialmap
