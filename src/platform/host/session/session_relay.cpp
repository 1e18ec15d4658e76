// The host's poll loop while the program sleeps: the terminal's input to
// the shell, the shell's output to the terminal and the shadow, queries
// from other copies, signals, the shell's end. It sleeps in poll() with no
// timeout unless a key sequence is open, the console's shift state must be
// sampled or a copy that connected has yet to ask.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>

#include "platform/host/keys/child_key_encoder.h"
#include "platform/host/keys/console_shift.h"
#include "platform/host/session/output_filter.h"
#include "platform/host/session/pty_child.h"
#include "platform/host/ipc/query_socket.h"
#include "platform/host/session/session_host.h"
#include "platform/host/session/shadow_feeder.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_signal.h"

namespace dialmap {
namespace {

// Input for the shell waits while this much is still queued for it: the
// shell is not reading, and the terminal's keys stay in the kernel.
constexpr size_t kMaxQueuedForChild = 64 * 1024;
constexpr size_t kMaxKeysDown = 16;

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

SessionHost::Wake SessionHost::Relay() {
  if (phase_ != Phase::kEnded) phase_ = Phase::kAsleep;
  if (const std::optional<Wake> wake = TakeTypedAfterMenu()) return *wake;
  for (;;) {
    if (const std::optional<Wake> wake = RelayOnce()) return *wake;
  }
}

// Typed before the menu closed but after its last key: taken as if typed now.
std::optional<SessionHost::Wake> SessionHost::TakeTypedAfterMenu() {
  if (typed_after_menu_.empty()) return std::nullopt;
  return TakeInput(std::exchange(typed_after_menu_, {}));
}

// Copies that connected and have not asked yet wait in slots of their own
// after the fixed ones: none of them holds the relay up.
std::optional<SessionHost::Wake> SessionHost::RelayOnce() {
  if (TakeQuery()) return Wake::kQuery;
  pollfd fds[kSlots + WaitingQueries::kSlots] = {
      {link_.in_fd(), static_cast<short>(to_child_.size() < kMaxQueuedForChild ? POLLIN : 0), 0},
      {child_->master(),
       static_cast<short>((ReadingChild() ? POLLIN : 0) |
                          (to_child_.empty() ? 0 : POLLOUT)),
       0},
      {child_->exit_fd(), POLLIN, 0},
      {listener_ ? listener_->fd() : -1, POLLIN, 0},
      {relay_->wake_fd(), POLLIN, 0},
      {outside_keys_ ? outside_keys_->fd() : -1, POLLIN, 0},
      {link_.room_fd(), POLLIN, 0},
      {shadow_->room_fd(), POLLIN, 0},
  };
  waiting_.SetPollFds(fds + kSlots);
  const int sequence_ms = splitter_.pending() ? plan_.sequence_timeout_ms : -1;
  const int timeout = RelayTimeoutMs(sequence_ms);
  focus_.BeginRound();
  const int ready = poll(fds, std::size(fds), timeout);
  if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
  if (ready > 0 && fds[kSignalSlot].revents != 0) relay_->Drain();
  HandleSignals();
  waiting_.Read(fds + kSlots, DeadlineClock::now());
  if (ready == 0) return RelayTimedOut(sequence_ms >= 0 && timeout == sequence_ms);
  if (ready < 0) return std::nullopt;
  if (fds[kTerminalRoomSlot].revents != 0) link_.TakeRoom();
  if (fds[kShadowRoomSlot].revents != 0) shadow_->TakeRoom();
  if ((fds[kChildSlot].revents & POLLOUT) != 0) FlushToChild();
  if ((fds[kChildSlot].revents & (POLLIN | kFailed)) != 0) ReadChild();
  if (fds[kShellSlot].revents != 0) EndWithShell();
  if ((fds[kTerminalSlot].revents & (POLLIN | kFailed)) != 0) {
    if (const std::optional<Wake> wake = ReadTerminal()) return wake;
  }
  if ((fds[kOutsideKeysSlot].revents & (POLLIN | kFailed)) != 0) {
    if (const std::optional<Wake> wake = ReadOutsideKeys()) return wake;
  }
  if ((fds[kListenerSlot].revents & POLLIN) != 0) AcceptQueries();
  if (TakeQuery()) return Wake::kQuery;
  if (plan_.sample_console && PollConsoleShift()) return Wake::kHotKey;
  return std::nullopt;
}

// The first of: the rest of an open key sequence, the console's next
// sample, a waiting copy's deadline; -1 (no timeout) when none applies.
int SessionHost::RelayTimeoutMs(int sequence_ms) const {
  int timeout = -1;
  const int console_ms = plan_.sample_console ? kConsolePollMs : -1;
  for (int ms : {sequence_ms, console_ms, waiting_.TimeoutMs(DeadlineClock::now())}) {
    if (ms >= 0 && (timeout < 0 || ms < timeout)) timeout = ms;
  }
  return timeout;
}

std::optional<SessionHost::Wake> SessionHost::RelayTimedOut(bool sequence_due) {
  if (sequence_due) {
    items_.clear();
    splitter_.Timeout(items_);
    for (const InputItem& item : items_) TakeItem(item);
    FlushToChild();
  }
  if (plan_.sample_console && PollConsoleShift()) return Wake::kHotKey;
  return std::nullopt;
}

// The session's output is read while the terminal and the shadow keep up.
bool SessionHost::ReadingChild() const {
  return !link_.full() && !shadow_->full();
}

// A terminating signal unwinds to main, which gives the terminal back
// (through the destructors) and ends with the signal.
void SessionHost::HandleSignals() {
  if (const int signal = relay_->terminating()) throw TerminalSignal{signal};
  if (relay_->TakeStop()) StopAndResume();
  if (!relay_->TakeRedraw()) return;
  if (phase_ == Phase::kActive) return RedrawMenu();
  ApplyResize();
}

// What the terminal has sent; nothing when the read was interrupted. A
// terminal that has gone away ends the session as a hang-up would.
std::string_view SessionHost::ReadFromTerminal() {
  const ssize_t n = read(link_.in_fd(), read_buffer_.data(), read_buffer_.size());
  if (n > 0) return std::string_view(read_buffer_.data(), static_cast<size_t>(n));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return {};
  throw TerminalSignal{SIGHUP};
}

std::optional<SessionHost::Wake> SessionHost::ReadTerminal() {
  const std::string_view bytes = ReadFromTerminal();
  if (bytes.empty()) return std::nullopt;
  return TakeInput(bytes);
}

std::optional<SessionHost::Wake> SessionHost::TakeInput(std::string_view bytes) {
  if (!plan_.split_input) {
    chord_.OnOtherInput();
    to_child_.append(bytes);
    FlushToChild();
    return std::nullopt;
  }
  items_.clear();
  splitter_.Feed(bytes, items_);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!TakeItem(items_[i])) continue;
    // The rest of this read is already the menu's.
    for (size_t j = i + 1; j < items_.size(); ++j) menu_input_.Add(items_[j].bytes);
    FlushToChild();
    return Wake::kHotKey;
  }
  FlushToChild();
  return std::nullopt;
}

// True when the item fires the chord; otherwise it goes to the shell. With
// the X11 source the terminal's bytes are legacy keys: they go on as they
// came, and only the focus reports are taken out.
bool SessionHost::TakeItem(const InputItem& item) {
  const ChildModes& modes = filter_->modes();
  switch (item.kind) {
    case InputItem::Kind::kKey:
      if (plan_.kitty_events()) {
        if (phase_ != Phase::kEnded && chord_.OnKey(item.key)) return true;
        if (TrackChildKey(item.key)) to_child_ += EncodeForChild(item.key, ChildKeys());
        return false;
      }
      chord_.OnOtherInput();
      to_child_ += item.bytes;
      return false;
    case InputItem::Kind::kBytes:
      chord_.OnOtherInput();
      to_child_ += item.bytes;
      return false;
    case InputItem::Kind::kCutKey:
      // A kitty terminal sends every key whole, Esc too: what is cut is
      // the start of an event whose rest came too late, and its bytes
      // would reach the child as text. A legacy terminal's lone Esc is
      // the Esc key.
      chord_.OnOtherInput();
      if (!plan_.kitty_events()) to_child_ += item.bytes;
      return false;
    case InputItem::Kind::kFocusIn:
    case InputItem::Kind::kFocusOut: {
      const bool focused = item.kind == InputItem::Kind::kFocusIn;
      focus_.OnFocus(focused, chord_);
      to_child_ += FocusReportForChild(focused, modes.focus_reports);
      return false;
    }
    case InputItem::Kind::kKeyboardFlags:
      return false;
  }
  return false;
}

ChildKeyModes SessionHost::ChildKeys() const {
  const ChildModes& modes = filter_->modes();
  return {modes.application_cursor, modes.application_keypad, filter_->child_kitty_flags()};
}

// True when the child is to see the event: a release only of a key it saw
// go down (the menu's Esc comes up after the menu).
bool SessionHost::TrackChildKey(const KittyKeyEvent& key) {
  const bool was_down = std::erase_if(child_keys_down_, [&](const KittyKeyEvent& down) {
                          return down.number == key.number && down.final_byte == key.final_byte;
                        }) > 0;
  if (key.type == KeyEventType::kRelease) return was_down;
  // No keyboard holds this many down: presses whose releases went missing.
  if (child_keys_down_.size() == kMaxKeysDown) child_keys_down_.erase(child_keys_down_.begin());
  child_keys_down_.push_back(key);
  return true;
}

// A child that asked for releases sees every key it saw go down come up.
void SessionHost::ReleaseChildKeys() {
  for (auto down = child_keys_down_.rbegin(); down != child_keys_down_.rend(); ++down) {
    KittyKeyEvent release = *down;
    release.type = KeyEventType::kRelease;
    release.text.clear();
    to_child_ += EncodeForChild(release, ChildKeys());
  }
  child_keys_down_.clear();
  FlushToChild();
}

std::optional<SessionHost::Wake> SessionHost::ReadOutsideKeys() {
  outside_inputs_.clear();
  const bool alive = outside_keys_->Read(outside_inputs_);
  std::optional<Wake> wake;
  for (const ChordInput& input : outside_inputs_) {
    if (!wake && focus_.Pass(input, chord_)) wake = Wake::kHotKey;
  }
  if (!alive) outside_keys_.reset();  // the source went away: no hot key from here on
  return wake;
}

// Keys pressed while the menu was up were the menu's: their X events,
// still waiting on the connection, must not make a chord afterwards.
void SessionHost::DropOutsideKeys() {
  outside_inputs_.clear();
  if (!outside_keys_->Read(outside_inputs_)) outside_keys_.reset();
  outside_inputs_.clear();
  chord_.Reset();
}

bool SessionHost::PollConsoleShift() {
  const std::optional<uint8_t> state = ConsoleShiftState(link_.in_fd());
  return state && phase_ != Phase::kEnded && chord_.OnConsoleShiftState(*state);
}

// What the pty holds, up to the buffer's size, read in one go: the pty
// hands out a few kilobytes a read, and the terminal is better served by
// one large write than by many small ones. How much that was.
size_t SessionHost::ReadChild() {
  size_t got = 0;
  while (got < read_buffer_.size()) {
    const ssize_t n = read(child_->master(), read_buffer_.data() + got, read_buffer_.size() - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (got > 0) break;  // the end is seen at the next read
    // EIO: the last process of the session has closed its terminal.
    throw SessionEnded{};
  }
  if (got == 0) return 0;
  to_terminal_.clear();
  std::string replies;
  filter_->Feed(std::string_view(read_buffer_.data(), got), to_terminal_, replies);
  shadow_->Feed(to_terminal_);
  link_.Queue(to_terminal_);
  if ((filter_->modes().alt_screen != 0) != leave_alt_screen_) UpdateLeave();
  if (!replies.empty()) {
    to_child_ += replies;
    FlushToChild();
  }
  return got;
}

// The session ends with its shell, as a tmux pane does, even while a job
// the shell left running holds the pty open: what the shell wrote is
// relayed (a read finds everything written before it), then the host ends
// and hangs the pty up. A job that writes without end cannot keep it.
void SessionHost::EndWithShell() {
  constexpr size_t kMaxLeftOutput = 1 << 20;
  for (size_t got = 0; got < kMaxLeftOutput;) {
    const size_t n = ReadChild();
    if (n == 0) break;
    got += n;
  }
  throw SessionEnded{};
}

void SessionHost::FlushToChild() {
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

// No more at once than there are slots: a copy that keeps connecting
// does not keep the relay here.
void SessionHost::AcceptQueries() {
  for (size_t i = 0; i < WaitingQueries::kSlots; ++i) {
    UniqueFd peer = listener_->Accept();
    if (!peer.valid()) return;
    waiting_.Add(std::move(peer), DeadlineClock::now());
  }
}

// A whole query: ours wakes the program, any other is answered with nothing.
bool SessionHost::TakeQuery() {
  while (std::optional<PendingQuery> query = waiting_.Take()) {
    if (query->query() == wake_query_) {
      query_ = std::make_unique<PendingQuery>(std::move(*query));
      return true;
    }
    query->Answer(Registers{}, "");
  }
  return false;
}

}  // namespace dialmap
