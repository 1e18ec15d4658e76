#include "platform/terminal/menu_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/terminal/tty.h"

namespace dialmap {

MenuTerminal::MenuTerminal(Owner& owner, int tty_fd, const TerminalCaps& caps, Keys keys)
    : owner_(owner), tty_fd_(tty_fd), caps_(caps), keys_(keys), input_(keys.source) {}

void MenuTerminal::Present(const VideoMemory& video) {
  owner_.TakeSignals();
  if (!stale_ && &video == last_video_ && video.generation() == last_generation_) return;
  last_video_ = &video;
  last_generation_ = video.generation();
  if (stale_) TakeSize();
  Show(TakePicture(video, size_));
}

bool MenuTerminal::CanShowRows(int rows) const { return TerminalSizeOf(tty_fd_).Offers(rows); }

void MenuTerminal::Invalidate(std::string prefix) {
  stale_ = true;
  prefix_ += prefix;
}

void MenuTerminal::Show(const Picture& picture) {
  Frame frame = NewFrame(shown_ ? &*shown_ : nullptr, picture, caps_);
  if (prefix_.empty()) {
    owner_.Write(frame.bytes);
  } else {
    owner_.Write(prefix_ + frame.bytes);  // one write, as every frame is
    prefix_.clear();
  }
  shown_ = std::move(frame.state);
  cursor_styled_ = cursor_styled_ || shown_->cursor_style != 0;
}

void MenuTerminal::Redraw() {
  Picture picture = shown_->picture;
  TakeSize();
  picture.size = size_;
  Show(picture);
}

// Drawn afresh from here: nothing is known to be on the terminal.
void MenuTerminal::TakeSize() {
  size_ = TerminalSizeOf(tty_fd_);
  shown_.reset();
  stale_ = false;
}

Key MenuTerminal::NextKey() {
  for (;;) {
    owner_.TakeSignals();
    if (stale_ && shown_) Redraw();
    if (std::optional<Key> key = input_.Next()) return *key;
    if (ended_) return key::Char(key::kEsc);
    WaitForInput();
  }
}

void MenuTerminal::WaitForInput() {
  SignalRelay* signals = owner_.signals();
  pollfd fds[3] = {{keys_.fd, POLLIN, 0},
                   {signals != nullptr ? signals->wake_fd() : -1, POLLIN, 0},
                   {owner_.extra_fd(), POLLIN, 0}};
  const int ready = poll(fds, 3, input_.pending() ? keys_.sequence_timeout_ms : -1);
  if (ready < 0) {
    if (errno != EINTR) EndKeys();
    return;
  }
  if (ready == 0) {
    input_.Timeout();
    return;
  }
  if (fds[1].revents != 0) signals->Drain();  // the signals are seen to next
  if ((fds[2].revents & POLLIN) != 0) owner_.OnExtraReady();
  if (fds[0].revents != 0) ReadKeys((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0);
}

void MenuTerminal::ReadKeys(bool failing) {
  char buffer[4096];
  const ssize_t n = read(keys_.fd, buffer, sizeof buffer);
  if (n > 0) {
    input_.Add(std::string_view(buffer, static_cast<size_t>(n)));
    return;
  }
  // A descriptor that keeps failing would wake every poll: it counts as ended.
  if (n < 0 && (errno == EINTR || errno == EAGAIN) && !failing) return;
  EndKeys();
}

// The end of the input (or a terminal that hung up): what was open ends
// there.
void MenuTerminal::EndKeys() {
  ended_ = true;
  input_.Timeout();
  owner_.KeysEnded();
}

}  // namespace dialmap
