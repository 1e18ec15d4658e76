// The menu's display and keyboard during an activation: the menu terminal
// (menu_terminal.h) over the terminal the host shares with the session.
// Queries from other copies cannot wake a program that is awake: they are
// answered at once with nothing, as "not installed".
#include <csignal>

#include "platform/host/ipc/residence.h"
#include "platform/host/session/session_host.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_signal.h"

namespace dialmap {

// Outside an activation nothing is drawn, but the signals are seen to.
void SessionHost::PresentMenu(const VideoMemory& video) {
  if (Active* active = std::get_if<Active>(&phase_)) return active->menu.Present(video);
  if (relay_) relay_->TakeSignals();
}

// No menu waits for keys outside an activation: a key wait there is
// answered as a source that has run dry answers it.
Key SessionHost::NextMenuKey() {
  Active* active = std::get_if<Active>(&phase_);
  return active != nullptr ? active->menu.NextKey() : key::Char(key::kEsc);
}

// A terminating signal unwinds to main, which gives the terminal back
// (through the destructors) and ends with the signal. After a resize or a
// stop, when the terminal may show anything, the menu is drawn afresh at
// the size it has now, and the session takes that size once the menu has
// gone.
void SessionHost::TakeSignals() {
  Active* active = std::get_if<Active>(&phase_);
  if (active == nullptr) return relay_->TakeSignals();
  if (const int signal = signals_->terminating()) throw TerminalSignal{signal};
  const bool stopped = signals_->TakeStop();
  if (stopped) relay_->Suspend(active->menu_on_alt);
  if (signals_->TakeRedraw() || stopped) {
    active->resized = true;
    active->menu.Invalidate();
  }
}

// A terminal that has gone away ends the session as a hang-up would.
void SessionHost::KeysEnded() { throw TerminalSignal{SIGHUP}; }

int SessionHost::extra_fd() const { return residence_ ? residence_->listener().fd() : -1; }

// Answered without being read: there is nothing to wait for.
void SessionHost::OnExtraReady() {
  QueryListener& listener = residence_->listener();
  for (UniqueFd peer = listener.Accept(); peer.valid(); peer = listener.Accept()) {
    PendingQuery(std::move(peer), Registers{}).Answer(Registers{}, "");
  }
}

}  // namespace dialmap
