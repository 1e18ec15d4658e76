// The menu's display and keyboard during an activation: the menu terminal
// (menu_terminal.h) over the terminal the host shares with the session.
// Queries from other copies cannot wake a program that is awake: they are
// answered at once with nothing, as "not installed".
#include <csignal>

#include "platform/host/ipc/query_socket.h"
#include "platform/host/session/session_host.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_signal.h"

namespace dialmap {

// Outside an activation nothing is drawn, but the signals are seen to.
void SessionHost::PresentMenu(const VideoMemory& video) {
  if (menu_) return menu_->Present(video);
  if (signals_) TakeSignals();
}

// No menu waits for keys outside an activation: a key wait there is
// answered as a source that has run dry answers it.
Key SessionHost::NextMenuKey() { return menu_ ? menu_->NextKey() : key::Char(key::kEsc); }

// After a resize or a stop, when the terminal may show anything: the menu
// is drawn afresh at the size it has now, and the session takes that size
// once the menu has gone.
void SessionHost::RedrawMenu() {
  resized_ = true;
  menu_->Invalidate();
}

// A terminal that has gone away ends the session as a hang-up would.
void SessionHost::KeysEnded() { throw TerminalSignal{SIGHUP}; }

int SessionHost::extra_fd() const { return listener_ ? listener_->fd() : -1; }

// Answered without being read: there is nothing to wait for.
void SessionHost::OnExtraReady() {
  for (UniqueFd peer = listener_->Accept(); peer.valid(); peer = listener_->Accept()) {
    PendingQuery(std::move(peer), Registers{}).Answer(Registers{}, "");
  }
}

}  // namespace dialmap
