// The relay's side of the terminal: starting the session, the menu's
// state put in and taken out again, giving the terminal back.
#include <chrono>
#include <system_error>
#include <utility>

#include "platform/host/session/pty_child.h"
#include "platform/host/session/session_relay.h"
#include "platform/host/session/shadow_restore.h"
#include "platform/host/ipc/query_socket.h"
#include "platform/kitty_keys.h"
#include "platform/terminal/signal_relay.h"

namespace dialmap {
namespace {

constexpr const char* kAltScreenOn = "\x1b[?1049h";
constexpr const char* kAltScreenOff = "\x1b[?1049l";
constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
// What the session may have left switched on that the user's shell would
// not want: the pen, a hidden cursor, application keys, mouse and focus
// reports, bracketed paste, margins (the cursor saved around their reset,
// which sends it home); then, as DECRC brings the saved ones back,
// autowrap off, insert and newline mode, reverse video and the character
// sets. Origin mode is left to EndBytes, which knows where the cursor is.
constexpr const char* kSaneModes =
    "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l"
    "\x1b[?1004l\x1b[?2004l\x1b" "7\x1b[r\x1b" "8"
    "\x1b[?7h\x1b[4l\x1b[20l\x1b[?5l\x1b(B\x1b)B\x1b*B\x1b+B\x0f";

// Our kitty flags pushed or popped on the screen in use (nothing when we
// keep none).
std::string Push(int kitty_flags) {
  return kitty_flags != 0 ? kitty::PushFlags(kitty_flags) : std::string();
}

std::string Pop(int kitty_flags) {
  return kitty_flags != 0 ? std::string(kitty::kPopFlags) : std::string();
}

}  // namespace

// The cursor shown on the alternate screen before it is left as well:
// mlterm keeps a cursor hidden there for the next full-screen program.
std::string GiveBackBytes(int kitty_flags, bool alternate_screen, int cursor_style) {
  std::string bytes(kEndUnfinished);
  if (alternate_screen) bytes += CursorVisibility(true) + Pop(kitty_flags) + kAltScreenOff;
  return bytes + Pop(kitty_flags) + kSaneModes + CursorStyle(cursor_style);
}

SessionRelay::SessionRelay(TerminalLink& link, SignalRelay& signals, const HotKeyPlan& plan,
                           std::unique_ptr<ChordSource> outside_keys, int cursor_style,
                           std::function<bool()> window_has_focus)
    : link_(link),
      signals_(signals),
      plan_(plan),
      cursor_style_(cursor_style),
      outside_keys_(std::move(outside_keys)),
      filter_(plan.kitty_flags, plan.keep_focus_reports),
      shadow_(link.Size().rows, link.Size().cols),
      read_buffer_(new char[kReadBufferSize]) {
  if (window_has_focus) keys_.AskWindowUntilReported(std::move(window_has_focus));
}

// The terminal is the host's again before the session is hung up; the
// shadow's thread goes with the feeder.
SessionRelay::~SessionRelay() { child_.reset(); }

void SessionRelay::Start(const SessionStart& start) {
  std::string bytes;
  if (!plan_.alternate_screen) {
    // The terminal keeps no alternate screen: the session starts on a
    // screen the shadow knows all of.
    bytes = kClearScreen + start.console_text;
  } else if (start.cursor_row >= 0) {
    // The cursor as the probe found it, then what was written since.
    shadow_.Settled().PlaceCursor(start.cursor_row, start.cursor_col);
    shadow_.Feed(start.console_text);
  }
  bytes += HostPush();
  if (plan_.keep_focus_reports) bytes += kFocusReportsOn;
  link_.EnterRaw();
  // The terminal's style, so that a cursor the child saves keeps it.
  shadow_.Feed(CursorStyle(cursor_style_) + bytes);
  link_.Write(bytes);
  const TerminalSize size = link_.Size();
  const ChildSpec setup{start.argv, start.env, link_.original_modes(), size.rows, size.cols};
  try {
    child_ = std::make_unique<PtyChild>(setup);
  } catch (const std::system_error& e) {
    throw ResidentFailure(std::string("cannot start the shell: ") + e.what());
  }
  to_child_ += start.typed;
  shadow_.Start();
  link_.StartWriter();
}

void SessionRelay::Freeze(bool menu_on_alt) {
  keys_.ResetChord();
  waiting_.Clear();  // an awake program cannot be woken
  std::string bytes = Interrupt() + MenuPreamble(filter_.modes());
  cursor_row_again_ = CursorRowAgain(shadow());
  if (plan_.keep_focus_reports) bytes += kFocusReportsOn;
  if (menu_on_alt) bytes += EnterAltScreen();
  link_.Write(bytes);
}

// Resized under the menu, the terminal cut or moved the session's own
// screen its own way: it is drawn again from the shadow.
void SessionRelay::Thaw(bool menu_on_alt, bool resized, bool menu_styled_cursor,
                        std::string typed) {
  DropOutsideKeys();
  if (menu_on_alt) link_.Write(CursorVisibility(shadow().cursor().visible) + LeaveAltScreen());
  const bool repaint = !menu_on_alt || resized;
  if (resized) ApplyResize();
  std::string bytes;
  if (repaint) bytes += RepaintCells(shadow());
  bytes += StateRestore(shadow(), filter_.modes(), plan_.keep_focus_reports,
                        OwnStyle(menu_styled_cursor));
  link_.Write(bytes);
  typed_after_menu_ += typed;
  SetLeave(false);
  keys_.ReleaseHeld(to_child_);
  FlushToChild();
}

void SessionRelay::WriteOwn(std::string_view bytes) {
  const std::string end = Interrupt();
  shadow_.Feed(bytes);
  link_.Write(end + std::string(bytes));
}

void SessionRelay::Suspend(bool menu_on_alt) {
  const std::string end = Interrupt();
  link_.Write(end + EndBytes(menu_on_alt));
  link_.Restore();
  signals_.StopHere();
  link_.EnterRaw();
  std::string bytes = HostPush();
  if (menu_on_alt || session_on_alt()) bytes += EnterAltScreen();
  link_.Write(bytes);
}

void SessionRelay::Repaint() {
  ApplyResize();
  link_.Write(RepaintCells(shadow()) +
              StateRestore(shadow(), filter_.modes(), plan_.keep_focus_reports, OwnStyle(false)));
}

// A terminal whose size changes drops its margins: the filter must not
// give them back after the next menu. The same size again changes nothing.
void SessionRelay::ApplyResize() {
  const TerminalSize size = link_.Size();
  ShadowEngine& shadow = shadow_.Settled();
  if (size.rows == shadow.rows() && size.cols == shadow.cols()) return;
  shadow.Resize(size.rows, size.cols);
  filter_.Resized();
  child_->Resize(size.rows, size.cols);
}

// From whatever the terminal shows now: the menu's alternate screen or the
// session's left, with our flags popped on each screen we pushed them on.
std::string SessionRelay::LeaveBytes(bool menu_on_alt) const {
  return GiveBackBytes(plan_.kitty_flags, menu_on_alt || session_on_alt(), cursor_style_);
}

// Turning origin mode off sends the cursor home, so it is done here, where
// the shadow knows where to put the cursor again, and only with the
// session on its main screen and no menu up: the menu's modes have turned
// it off already, and the alternate screen's end brings back the mode
// saved with the cursor.
std::string SessionRelay::EndBytes(bool menu_on_alt) {
  std::string bytes = LeaveBytes(menu_on_alt);
  if (!menu_on_alt && !session_on_alt() && filter_.modes().origin) bytes += OriginModeOff(shadow());
  return bytes;
}

void SessionRelay::SetLeave(bool menu_on_alt) {
  signals_.SetLeave(LeaveBytes(menu_on_alt));
  leave_alt_screen_ = session_on_alt();
}

bool SessionRelay::CanUninstall() const {
  return child_ && child_->ShellInForeground() && !session_on_alt();
}

// What was typed after the U is the shell's, in the encoding the terminal
// used for it.
void SessionRelay::Release() {
  WriteOwn(std::exchange(cursor_row_again_, {}));
  keys_.Release(std::exchange(typed_after_menu_, {}), to_child_);
  FlushToChild();
  ListenFor(nullptr, Registers{});
  std::string bytes = Pop(plan_.kitty_flags);
  if (plan_.keep_focus_reports && !filter_.modes().focus_reports) bytes += kFocusReportsOff;
  link_.Write(bytes + filter_.Release());
  outside_keys_.reset();
  plan_ = PlanHotKey({});
  SetLeave(false);
}

int SessionRelay::ShellStatus() {
  constexpr std::chrono::milliseconds kEndGrace{500};
  return child_->AwaitStatus(kEndGrace).value_or(0);
}

std::string SessionRelay::Interrupt() {
  std::string bytes = filter_.Interrupt();
  shadow_.Feed(bytes);
  return bytes;
}

// A style the menu did not change is left alone. CSI 0 q is the
// terminal's default, which xterm and mlterm take as a blinking block
// whatever they started with: only the guess left.
int SessionRelay::OwnStyle(bool menu_styled_cursor) const {
  if (!menu_styled_cursor) return -1;
  return cursor_style_ >= 0 ? cursor_style_ : 0;
}

std::string SessionRelay::HostPush() const { return Push(plan_.kitty_flags); }

// The alternate screen entered with our flags pushed on it, and left with
// them popped.
std::string SessionRelay::EnterAltScreen() const { return kAltScreenOn + HostPush(); }

std::string SessionRelay::LeaveAltScreen() const { return Pop(plan_.kitty_flags) + kAltScreenOff; }

}  // namespace dialmap
