// The relay's poll loop. It sleeps in poll() with no timeout unless a key
// sequence is open, the console's shift state must be sampled or a copy
// that connected has yet to ask.
#include "platform/host/session/session_relay.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/host/ipc/query_socket.h"
#include "platform/host/keys/console_shift.h"
#include "platform/host/session/pty_child.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_signal.h"

namespace dialmap {
namespace {

// Input for the shell waits while this much is still queued for it: the
// shell is not reading, and the terminal's keys stay in the kernel.
constexpr size_t kMaxQueuedForChild = 64 * 1024;

// A pty hands out up to a few tens of kilobytes a read, mostly a few
// kilobytes; a round of reads stops once it has kReadRound.
constexpr size_t kReadRound = 16 * 1024;

enum PollSlot {
  kTerminalSlot,
  kChildSlot,
  kShellSlot,
  kListenerSlot,
  kSignalSlot,
  kOutsideKeysSlot,
  kTerminalRoomSlot,
  kShadowRoomSlot,
  kSlots
};

constexpr short kFailed = POLLERR | POLLHUP | POLLNVAL;

}  // namespace

SessionRelay::Wake SessionRelay::Run() {
  if (const std::optional<Wake> wake = TakeTypedAfterMenu()) return *wake;
  for (;;) {
    if (const std::optional<Wake> wake = RunOnce()) return *wake;
  }
}

// Typed before the menu closed but after its last key: taken as if typed now.
std::optional<SessionRelay::Wake> SessionRelay::TakeTypedAfterMenu() {
  if (typed_after_menu_.empty()) return std::nullopt;
  return TakeInput(std::exchange(typed_after_menu_, {}));
}

// Copies that connected and have not asked yet wait in slots of their own
// after the fixed ones: none of them holds the relay up.
std::optional<SessionRelay::Wake> SessionRelay::RunOnce() {
  if (TakeWakingQuery()) return Wake::kQuery;
  pollfd fds[kSlots + WaitingQueries::kSlots] = {
      {link_.in_fd(), static_cast<short>(to_child_.size() < kMaxQueuedForChild ? POLLIN : 0), 0},
      {child_->master(),
       static_cast<short>((ReadingChild() ? POLLIN : 0) | (to_child_.empty() ? 0 : POLLOUT)), 0},
      {child_->exit_fd(), POLLIN, 0},
      {listener_ ? listener_->fd() : -1, POLLIN, 0},
      {signals_.wake_fd(), POLLIN, 0},
      {outside_keys_ ? outside_keys_->fd() : -1, POLLIN, 0},
      {link_.room_fd(), POLLIN, 0},
      {shadow_.room_fd(), POLLIN, 0},
  };
  waiting_.SetPollFds(fds + kSlots);
  const int sequence_ms = keys_.pending() ? plan_.sequence_timeout_ms : -1;
  const int timeout = TimeoutMs(sequence_ms);
  keys_.BeginRound();
  const int ready = poll(fds, std::size(fds), timeout);
  if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
  if (ready > 0 && fds[kSignalSlot].revents != 0) signals_.Drain();
  TakeSignals();
  waiting_.Read(fds + kSlots, DeadlineClock::now());
  if (ready == 0) return TimedOut(sequence_ms >= 0 && timeout == sequence_ms);
  if (ready < 0) return std::nullopt;
  if (fds[kTerminalRoomSlot].revents != 0) link_.TakeRoom();
  if (fds[kShadowRoomSlot].revents != 0) shadow_.TakeRoom();
  if ((fds[kChildSlot].revents & POLLOUT) != 0) FlushToChild();
  if ((fds[kChildSlot].revents & (POLLIN | kFailed)) != 0 && !ReadChild()) {
    return Wake::kShellEnded;
  }
  if (fds[kShellSlot].revents != 0) {
    DrainChild();
    return Wake::kShellEnded;
  }
  if ((fds[kTerminalSlot].revents & (POLLIN | kFailed)) != 0) {
    const std::string_view bytes = ReadFromTerminal();
    if (!bytes.empty()) {
      if (const std::optional<Wake> wake = TakeInput(bytes)) return wake;
    }
  }
  if ((fds[kOutsideKeysSlot].revents & (POLLIN | kFailed)) != 0) {
    if (const std::optional<Wake> wake = ReadOutsideKeys()) return wake;
  }
  if ((fds[kListenerSlot].revents & POLLIN) != 0) AcceptQueries();
  if (TakeWakingQuery()) return Wake::kQuery;
  if (PollConsoleShift()) return Wake::kHotKey;
  return std::nullopt;
}

// The first of: the rest of an open key sequence, the console's next
// sample, a waiting copy's deadline; -1 (no timeout) when none applies.
int SessionRelay::TimeoutMs(int sequence_ms) const {
  int timeout = -1;
  const int console_ms = plan_.sample_console ? kConsolePollMs : -1;
  for (int ms : {sequence_ms, console_ms, waiting_.TimeoutMs(DeadlineClock::now())}) {
    if (ms >= 0 && (timeout < 0 || ms < timeout)) timeout = ms;
  }
  return timeout;
}

std::optional<SessionRelay::Wake> SessionRelay::TimedOut(bool sequence_due) {
  if (sequence_due) {
    keys_.Timeout(to_child_);
    FlushToChild();
  }
  if (PollConsoleShift()) return Wake::kHotKey;
  return std::nullopt;
}

// A terminating signal unwinds to main, which gives the terminal back
// (through the destructors) and ends with the signal.
void SessionRelay::TakeSignals() {
  if (const int signal = signals_.terminating()) throw TerminalSignal{signal};
  if (signals_.TakeStop()) {
    Suspend(false);
    Repaint();
  }
  if (signals_.TakeRedraw()) ApplyResize();
}

// The session's output is read while the terminal and the shadow keep up.
bool SessionRelay::ReadingChild() const { return !link_.full() && !shadow_.full(); }

// What the terminal has sent; nothing when the read was interrupted. A
// terminal that has gone away ends the session as a hang-up would.
std::string_view SessionRelay::ReadFromTerminal() {
  const ssize_t n = read(link_.in_fd(), read_buffer_.get(), kReadBufferSize);
  if (n > 0) return std::string_view(read_buffer_.get(), static_cast<size_t>(n));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return {};
  throw TerminalSignal{SIGHUP};
}

std::optional<SessionRelay::Wake> SessionRelay::TakeInput(std::string_view bytes) {
  const bool fired = keys_.Take(bytes, to_child_);
  FlushToChild();
  if (fired) return Wake::kHotKey;
  return std::nullopt;
}

bool SessionRelay::PollConsoleShift() {
  if (!plan_.sample_console) return false;
  const std::optional<uint8_t> state = ConsoleShiftState(link_.in_fd());
  return state && keys_.OnConsoleShift(*state);
}

// Read again until nothing comes: asking X's input focus at a chord's
// release may leave events in xcb's queue, which the descriptor does not
// show.
std::optional<SessionRelay::Wake> SessionRelay::ReadOutsideKeys() {
  for (;;) {
    outside_inputs_.clear();
    const bool alive = outside_keys_->Read(outside_inputs_);
    std::optional<Wake> wake;
    for (const ChordInput& input : outside_inputs_) {
      if (!wake && keys_.OnOutsideKey(input)) wake = Wake::kHotKey;
    }
    if (!alive) outside_keys_.reset();  // the source went away: no hot key from here on
    if (wake || !alive || outside_inputs_.empty()) return wake;
  }
}

// Keys pressed while the menu was up were the menu's: their events, still
// waiting, must not make a chord afterwards.
void SessionRelay::DropOutsideKeys() {
  if (!outside_keys_) return;
  outside_inputs_.clear();
  if (!outside_keys_->Read(outside_inputs_)) outside_keys_.reset();
  outside_inputs_.clear();
  keys_.ResetChord();
}

// What the pty holds, read until it has no more or a round's worth has
// come. The round is short on purpose: while the relay works on what it
// read, nobody drains the pty, and the program writing into it would
// have to sleep and be woken again (a quarter of a megabyte at a time
// made `cat` block hundreds of times over 40 MB; 16 KiB, a few times).
std::optional<size_t> SessionRelay::ReadChild() {
  static_assert(kReadRound < kReadBufferSize);
  size_t got = 0;
  while (got < kReadRound) {
    const ssize_t n = read(child_->master(), read_buffer_.get() + got, kReadBufferSize - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (got > 0) break;  // the end is seen at the next read
    // EIO: the last process of the session has closed its terminal.
    return std::nullopt;
  }
  if (got == 0) return 0;
  to_terminal_.clear();
  std::string replies;
  filter_.Feed(std::string_view(read_buffer_.get(), got), to_terminal_, replies);
  link_.Queue(to_terminal_);  // first: an echo should not wait for the shadow's thread to be woken
  shadow_.Feed(to_terminal_);
  if (session_on_alt() != leave_alt_screen_) SetLeave(false);
  if (!replies.empty()) {
    to_child_ += replies;
    FlushToChild();
  }
  return got;
}

// The session ends with its shell, as a tmux pane does, even while a job
// the shell left running holds the pty open: what the shell wrote is
// relayed (a read finds everything written before it). A job that writes
// without end cannot keep it.
void SessionRelay::DrainChild() {
  constexpr size_t kMaxLeftOutput = 1 << 20;
  for (size_t got = 0; got < kMaxLeftOutput;) {
    const std::optional<size_t> n = ReadChild();
    if (!n || *n == 0) return;
    got += *n;
  }
}

void SessionRelay::FlushToChild() {
  while (!to_child_.empty()) {
    const ssize_t n = write(child_->master(), to_child_.data(), to_child_.size());
    if (n > 0) {
      to_child_.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // full (EAGAIN), or a session that is ending: poll tells
    }
  }
}

void SessionRelay::ListenFor(QueryListener* listener, Registers wake_query) {
  listener_ = listener;
  wake_query_ = wake_query;
  if (listener_ == nullptr) waiting_.Clear();
}

// No more at once than there are slots: a copy that keeps connecting
// does not keep the relay here.
void SessionRelay::AcceptQueries() {
  for (size_t i = 0; i < WaitingQueries::kSlots; ++i) {
    UniqueFd peer = listener_->Accept();
    if (!peer.valid()) return;
    waiting_.Add(std::move(peer), DeadlineClock::now());
  }
}

// A whole query: ours wakes the program, any other is answered with nothing.
bool SessionRelay::TakeWakingQuery() {
  while (std::optional<PendingQuery> query = waiting_.Take()) {
    if (query->query() == wake_query_) {
      query_ = std::make_unique<PendingQuery>(std::move(*query));
      return true;
    }
    query->Answer(Registers{}, "");
  }
  return false;
}

PendingQuery SessionRelay::TakeQuery() {
  PendingQuery query = std::move(*query_);
  query_.reset();
  return query;
}

}  // namespace dialmap
