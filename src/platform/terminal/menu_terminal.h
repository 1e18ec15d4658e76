// The video memory drawn on a terminal and keys read from it, for the
// owner of the terminal, who does the rest: the plain run's
// TerminalScreen (raw mode, the alternate screen, its signals) and the
// resident host's menu (a terminal it shares with the session, its
// signals, other copies' queries refused while the menu is up).
//
// Each frame sends only what changed since the last (frame.h), skipped
// when the video memory has not changed. Once what the terminal shows is
// not known any more (a resize, a stop: Invalidate) the next Present, or
// a key wait, draws it afresh at the size the terminal has then. Key
// waits sleep in poll() on the keys, the owner's signal relay and one
// descriptor of the owner's, with the sequence timeout while a key
// sequence is open. Once the keys have ended every wait answers Esc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/key_parser.h"
#include "platform/keyboard.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/menu_input.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_caps.h"

namespace dialmap {

class MenuTerminal : public Display, public Keyboard {
 public:
  class Owner {
   public:
    virtual void Write(std::string_view bytes) = 0;
    // Before every frame and key wait: a terminating signal thrown as
    // TerminalSignal, a stop or a resize seen to (Invalidate).
    virtual void TakeSignals() = 0;
    // The relay whose self-pipe wakes a key wait; null while there is none.
    virtual SignalRelay* signals() = 0;
    // The keys' descriptor has ended or failed.
    virtual void KeysEnded() {}
    // A descriptor of the owner's that wakes a key wait too (-1: none),
    // and what it does when that is readable.
    virtual int extra_fd() const { return -1; }
    virtual void OnExtraReady() {}

   protected:
    ~Owner() = default;
  };

  struct Keys {
    int fd = 0;
    KeySource source = KeySource::kTerminal;
    int sequence_timeout_ms = kEscTimeoutMs;
  };

  // The screen on `tty_fd` (its size read there), drawn with `caps`, which
  // outlive it.
  MenuTerminal(Owner& owner, int tty_fd, const TerminalCaps& caps, Keys keys);

  void Present(const VideoMemory& video) override;
  // 25 rows always; more when the terminal has them (and 80 columns).
  bool CanShowRows(int rows) const override;
  Key NextKey() override;

  // The terminal may show anything now: drawn afresh at the next frame or
  // key wait, after `prefix`.
  void Invalidate(std::string prefix = {});
  // Bytes that came for the keys before (the rest of an earlier read).
  void AddKeys(std::string_view bytes) { input_.Add(bytes); }
  // The bytes after the last key taken.
  std::string TakeRest() { return input_.TakeRest(); }
  // Some frame set a cursor style: the terminal's own is to come back.
  bool cursor_styled() const { return cursor_styled_; }

 private:
  void Show(const Picture& picture);
  // The last picture at the terminal's size now.
  void Redraw();
  void TakeSize();
  void WaitForInput();
  // `failing`: poll saw an error or a hang-up on the key descriptor.
  void ReadKeys(bool failing);
  void EndKeys();

  Owner& owner_;
  int tty_fd_;
  const TerminalCaps& caps_;
  Keys keys_;

  TerminalSize size_;
  bool stale_ = true;  // what the terminal shows is not known
  std::string prefix_;  // goes out before the next frame
  std::optional<TerminalState> shown_;
  bool cursor_styled_ = false;
  const VideoMemory* last_video_ = nullptr;
  uint64_t last_generation_ = 0;

  MenuInput input_;
  bool ended_ = false;
};

}  // namespace dialmap
