// Copies connected to the query socket whose query is still on its way.
// Each is read as its bytes come, in the host's own poll, never waited
// for: a copy that says nothing holds up nothing but its slot, and is
// given up at its deadline (when its own wait for the answer would have
// ended anyway), or for a newer one when every slot is taken. A copy that
// says anything but a query is closed at once.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "platform/host/util/deadline_poll.h"
#include "platform/host/ipc/query_socket.h"
#include "platform/host/ipc/query_wire.h"
#include "platform/host/util/unique_fd.h"

namespace dialmap {

class WaitingQueries {
 public:
  static constexpr size_t kSlots = 8;
  static constexpr std::chrono::milliseconds kPatience = kQueryTimeout;

  // A connection of our own user (QueryListener::Accept); what it has
  // sent already is read at once.
  void Add(UniqueFd peer, DeadlineClock::time_point now);
  // Their descriptors for poll, in kSlots entries from `fds` (-1 where
  // none waits); Read() takes the same entries back.
  void SetPollFds(pollfd* fds) const;
  // Until the first deadline, for poll's timeout; -1 when none waits.
  int TimeoutMs(DeadlineClock::time_point now) const;
  // Reads those that poll found ready, gives up those past their
  // deadline; whole queries wait for Take().
  void Read(const pollfd* fds, DeadlineClock::time_point now);
  std::optional<PendingQuery> Take();
  // Every copy still waiting is given up: nothing can wake the program now.
  void Clear();
  size_t waiting() const { return waiting_.size(); }

 private:
  struct Waiting {
    UniqueFd fd;
    QueryDecoder query;
    DeadlineClock::time_point deadline;
  };
  // False when the copy is done with: a whole query (queued), or given up.
  bool ReadFrom(Waiting& waiting);

  std::vector<Waiting> waiting_;  // oldest first
  std::deque<PendingQuery> complete_;
};

}  // namespace dialmap
