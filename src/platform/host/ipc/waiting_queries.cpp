/*
 * Holds accepted peers until their queries are whole, without blocking the host's loop. Each round
 * fills the poll slots, polls for at most TimeoutMs(), then calls Read() with the same slots;
 * whole queries move to a queue that Take() empties in order of completion.
 */
#include "platform/host/ipc/waiting_queries.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

namespace dialmap {

void WaitingQueries::Add(UniqueFd peer, DeadlineClock::time_point now) {
  // New entries go to the back and Read() keeps the order, so the front is the longest waiting and
  // is dropped for the newcomer.
  if (waiting_.size() == kSlots) waiting_.erase(waiting_.begin());
  Waiting waiting{std::move(peer), QueryDecoder(), now + kPatience};
  if (ReadFrom(waiting)) waiting_.push_back(std::move(waiting));
}

void WaitingQueries::SetPollFds(pollfd* fds) const {
  for (size_t i = 0; i < kSlots; ++i) {
    // poll skips a negative descriptor, so unused slots need no separate count.
    fds[i] = {i < waiting_.size() ? waiting_[i].fd.get() : -1, POLLIN, 0};
  }
}

int WaitingQueries::TimeoutMs(DeadlineClock::time_point now) const {
  if (waiting_.empty()) return -1;
  const auto first = std::min_element(waiting_.begin(), waiting_.end(), [](const auto& a, const auto& b) {
                       return a.deadline < b.deadline;
                     })->deadline;
  // Rounded up: 0.4 ms left gives 1, not 0, which would make the loop spin until the deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - now);
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void WaitingQueries::Read(const pollfd* fds, DeadlineClock::time_point now) {
  std::vector<Waiting> still;
  for (size_t i = 0; i < waiting_.size(); ++i) {
    Waiting& waiting = waiting_[i];
    // Slots match entries by index, so `waiting_` must not change between SetPollFds() and this
    // call; an Add() in between could shift them.
    const bool ready = i < kSlots && fds[i].revents != 0;
    if (ready && !ReadFrom(waiting)) continue;
    if (waiting.deadline > now) still.push_back(std::move(waiting));
  }
  waiting_ = std::move(still);
}

std::optional<PendingQuery> WaitingQueries::Take() {
  if (complete_.empty()) return std::nullopt;
  PendingQuery query = std::move(complete_.front());
  complete_.pop_front();
  return query;
}

void WaitingQueries::Clear() {
  waiting_.clear();
  complete_.clear();
}

// True means keep waiting. False means drop the entry, either because it failed or because its
// descriptor has moved to `complete_`.
bool WaitingQueries::ReadFrom(Waiting& waiting) {
  char buffer[64];
  for (;;) {
    const ssize_t got = recv(waiting.fd.get(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return true;
    if (got <= 0) return false;  // gone, or failed
    if (!waiting.query.Feed(std::string_view(buffer, static_cast<size_t>(got)))) return false;
    if (waiting.query.complete()) {
      complete_.emplace_back(std::move(waiting.fd), waiting.query.registers());
      return false;
    }
  }
}

}  // namespace dialmap
