// The menu's display and keyboard during an activation: the video memory
// drawn with the terminal renderer, keys read from the terminal (kitty
// events or legacy bytes alike) through the key parser. Queries from other
// copies cannot wake a program that is awake: they are answered at once
// with nothing, as "not installed".
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host/ipc/query_socket.h"
#include "platform/host/session/session_host.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_signal.h"

namespace dialmap {

void SessionHost::PresentMenu(const VideoMemory& video, bool force) {
  if (signals_) TakeSignals();
  if (phase_ != Phase::kActive) return;
  if (!force && shown_ && &video == last_video_ && video.generation() == last_generation_) return;
  if (force) shown_.reset();
  last_video_ = &video;
  last_generation_ = video.generation();
  Frame frame = NewFrame(shown_ ? &*shown_ : nullptr, TakePicture(video, size_), options_.caps);
  link_.Write(frame.bytes);
  shown_ = std::move(frame.state);
}

// After a resize or a stop, when the terminal may show anything: the menu
// is drawn afresh at the size it has now.
void SessionHost::RedrawMenu() {
  resized_ = true;
  size_ = link_.Size();
  if (last_video_ != nullptr) PresentMenu(*last_video_, true);
}

bool SessionHost::CanShowRows(int rows) const { return link_.Size().Offers(rows); }

Key SessionHost::NextMenuKey() {
  for (;;) {
    TakeSignals();
    if (std::optional<Key> key = menu_input_.Next()) return *key;
    WaitForMenuInput();
  }
}

void SessionHost::WaitForMenuInput() {
  pollfd fds[3] = {{link_.in_fd(), POLLIN, 0},
                   {signals_->wake_fd(), POLLIN, 0},
                   {listener_ ? listener_->fd() : -1, POLLIN, 0}};
  const int timeout = menu_input_.pending() ? plan_.sequence_timeout_ms : -1;
  const int ready = poll(fds, 3, timeout);
  if (ready == 0) {
    menu_input_.Timeout();
    return;
  }
  if (ready < 0) return;  // EINTR: the signals are looked at next
  if (fds[1].revents != 0) signals_->Drain();
  if ((fds[2].revents & POLLIN) != 0) RefuseQueries();
  if (fds[0].revents != 0) menu_input_.Add(ReadMenuBytes());
}

// What the terminal has sent; nothing when the read was interrupted. A
// terminal that has gone away ends the session as a hang-up would.
std::string SessionHost::ReadMenuBytes() {
  char buffer[4096];
  const ssize_t n = read(link_.in_fd(), buffer, sizeof buffer);
  if (n > 0) return std::string(buffer, static_cast<size_t>(n));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return {};
  throw TerminalSignal{SIGHUP};
}

// Answered without being read: there is nothing to wait for.
void SessionHost::RefuseQueries() {
  for (UniqueFd peer = listener_->Accept(); peer.valid(); peer = listener_->Accept()) {
    PendingQuery(std::move(peer), Registers{}).Answer(Registers{}, "");
  }
}

}  // namespace dialmap
