#include "platform/host/session/session_host.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/host/keys/console_shift.h"
#include "platform/host/keys/keyboard_probe.h"
#include "platform/host/session/output_filter.h"
#include "platform/host/session/pty_child.h"
#include "platform/host/ipc/query_socket.h"
#include "platform/host/session/shadow_feeder.h"
#include "platform/host/shadow/shadow_picture.h"
#include "platform/host/session/shadow_restore.h"
#include "platform/host/ipc/state_file.h"
#include "platform/host/keys/x11_key_source.h"
#include "platform/kitty_keys.h"
#include "platform/terminal/signal_relay.h"
#include "text/cp437.h"

namespace dialmap {
namespace {

constexpr const char* kNoTerminal =
    "/R needs a terminal: standard input and standard output must both be one";

// After a crash, under the terminal given back: the shell is gone too.
constexpr const char* kCrashNote = "\r\nDIALMAP /R crashed: the session it ran has ended.\r\n";

constexpr const char* kAltScreenOn = "\x1b[?1049h";
constexpr const char* kAltScreenOff = "\x1b[?1049l";
constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
// What the session may have left switched on that the user's shell would
// not want: the pen, a hidden cursor, a cursor style, application keys,
// mouse and focus reports, bracketed paste, margins.
constexpr const char* kSaneModes =
    "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1l\x1b>\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l"
    "\x1b[?1004l\x1b[?2004l\x1b" "7\x1b[r\x1b" "8";

// Console text (code page 437) as UTF-8, each line feed as `line_end`:
// "\r\n" for the raw terminal of the session, "\n" as it is before it,
// while the terminal is still in its own modes.
std::string ConsoleUtf8(std::string_view text, std::string_view line_end) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') {
      bytes += line_end;
    } else {
      AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(c)), bytes);
    }
  }
  return bytes;
}

std::string TtyName(int fd) {
  const char* name = ttyname(fd);
  return name != nullptr ? name : "";
}

}  // namespace

SessionHost::SessionHost(VideoMemory& video, HostOptions options)
    : video_(video),
      options_(std::move(options)),
      link_(options_.in_fd, options_.out_fd),
      read_buffer_(256 * 1024) {}

SessionHost::~SessionHost() {
  if (phase_ != Phase::kStarting) link_.Write(LeaveBytes());
  link_.Restore(true);
  // The terminal is ours again before the session is hung up.
  child_.reset();
  query_.reset();
  listener_.reset();
  state_.reset();
  relay_.reset();
}

Status SessionHost::DefineHotKey(const HotKeyDefinition&) {
  if (!link_.IsTerminal()) return Status::Error(kNoTerminal);
  HotKeyFacts facts;
  facts.linux_console = IsLinuxConsole(link_.in_fd());
  if (!facts.linux_console) {
    link_.EnterQuiet();
    const ProbeResult probe = ProbeTerminal(link_.in_fd(), link_.out_fd());
    link_.Restore();
    early_input_ = probe.other_bytes;
    start_row_ = probe.cursor_row;
    start_col_ = probe.cursor_col;
    facts.kitty = probe.kitty;
    facts.focus_reports = probe.ReportsFocus();
  }
  std::unique_ptr<X11KeySource> x11;
  if (!facts.kitty && !facts.linux_console) {
    facts.display = options_.display;
    x11 = X11KeySource::Open(options_.display, facts.x11);
  }
  const HotKeyChoice choice = ChooseHotKeySource(facts);
  plan_ = PlanHotKey(choice);
  if (choice.source == HotKeySource::kX11) outside_keys_ = std::move(x11);
  if (choice.source == HotKeySource::kNone) return Status::Error(choice.refusal);
  return Status::Ok();
}

// A copy that cannot see the hot key takes nothing: it is refused anyway.
Status SessionHost::DefineWakeUpQuery(Registers query) {
  wake_query_ = query;
  if (plan_.source == HotKeySource::kNone) return Status::Ok();
  std::string error;
  return TakeResidence(error) ? Status::Ok() : Status::Error(error);
}

Registers SessionHost::CallMultiplex(Registers registers) {
  if (options_.query_socket.empty()) return registers;
  const std::optional<QueryReply> reply = AskResident(options_.query_socket, registers);
  if (!reply) return registers;
  ConsoleWrite(reply->console_text);
  return reply->answer;
}

Registers SessionHost::Sleep(Registers answer, const SwapRequest&) {
  if (phase_ == Phase::kStarting) GoResident();
  if (phase_ == Phase::kActive) EndActivation();
  if (query_) {
    query_->Answer(answer, answer_text_);
    query_.reset();
    answer_text_.clear();
  }
  if (Relay() == Wake::kQuery) return query_->query();
  Activate();
  return Registers{};
}

bool SessionHost::CanUninstall() {
  return child_ && child_->ShellInForeground() && filter_->modes().alt_screen == 0;
}

void SessionHost::EndProgram() {
  if (phase_ == Phase::kActive) EndActivation();
  // From here on no chord fires; what was typed after the U is the
  // shell's, in the encoding the terminal used for it.
  phase_ = Phase::kEnded;
  TakeTypedAfterMenu();
  waiting_.Clear();
  listener_.reset();
  state_.reset();
  link_.Write(HostPop());
  if (plan_.keep_focus_reports && !filter_->modes().focus_reports) link_.Write(kFocusReportsOff);
  link_.Write(filter_->Release());
  outside_keys_.reset();
  plan_ = PlanHotKey({});
  UpdateLeave();
  try {
    Relay();
  } catch (const SessionEnded&) {
  }
}

// The state file and the socket, which make this copy the resident one;
// false, and the reason, when either cannot be had. Before the banner: a
// refusal leaves the terminal as it is. Sockets that killed hosts left
// behind go first.
bool SessionHost::TakeResidence(std::string& error) {
  const std::optional<std::string> directory = PrivateSocketDirectory(error);
  if (!directory) {
    error = "no private directory for the query socket: " + error;
    return false;
  }
  const std::string socket_path = *directory + std::to_string(getpid()) + ".sock";
  StateRecord record{getpid(), getuid(), TtyName(link_.in_fd()), socket_path,
                     static_cast<long long>(std::time(nullptr)), options_.version};
  state_ = StateFile::Acquire(options_.state_file, record, error);
  if (!state_) return false;
  RemoveDeadSockets(*directory);
  try {
    listener_ = std::make_unique<QueryListener>(socket_path);
  } catch (const std::system_error& e) {
    state_.reset();
    error = std::string("cannot listen for queries: ") + e.what();
    return false;
  }
  return true;
}

// The terminal, then the shell.
void SessionHost::GoResident() {
  if (!state_ || !listener_) throw ResidentFailure("the wake-up query was not defined");
  StartSession();
}

void SessionHost::StartSession() {
  size_ = link_.Size();
  shadow_ = std::make_unique<ShadowFeeder>(size_.rows, size_.cols);
  filter_ = std::make_unique<OutputFilter>(plan_.kitty_flags, plan_.keep_focus_reports);
  std::string start;
  if (!plan_.alternate_screen) {
    // The console keeps no alternate screen: the session starts on a
    // screen the shadow knows all of.
    start = kClearScreen + ConsoleUtf8(started_text_, "\r\n");
  } else if (start_row_ >= 0) {
    // The cursor as the probe found it, then what was written since.
    Shadow().PlaceCursor(start_row_, start_col_);
    shadow_->Feed(ConsoleUtf8(started_text_, "\r\n"));
  }
  start += HostPush();
  if (plan_.keep_focus_reports) start += kFocusReportsOn;
  relay_ = std::make_unique<SignalRelay>(link_.out_fd(),
                                         link_.original_modes() ? &*link_.original_modes() : nullptr,
                                         LeaveBytes());
  relay_->SetFaultNote(kCrashNote);
  link_.EnterRaw();
  phase_ = Phase::kAsleep;
  shadow_->Feed(start);
  link_.Write(start);
  ChildSpec setup{{UserShell()},
                 EnvironmentWith(kSocketVariable, listener_->path()),
                 link_.original_modes(),
                 size_.rows,
                 size_.cols};
  try {
    child_ = std::make_unique<PtyChild>(setup);
  } catch (const std::system_error& e) {
    throw ResidentFailure(std::string("cannot start the shell: ") + e.what());
  }
  to_child_ += early_input_;
  // Started after the fork: a child of a threaded process may only exec.
  shadow_->Start();
  link_.StartWriter();
}

ShadowEngine& SessionHost::Shadow() { return shadow_->Settled(); }

void SessionHost::Activate() {
  phase_ = Phase::kActive;
  chord_.Reset();
  waiting_.Clear();  // an awake program cannot be woken
  menu_on_alt_ = plan_.alternate_screen && filter_->modes().alt_screen == 0;
  std::string bytes = EndUnfinished() + MenuPreamble(filter_->modes());
  if (plan_.keep_focus_reports) bytes += kFocusReportsOn;
  if (menu_on_alt_) bytes += EnterAltScreen();
  link_.Write(bytes);
  CopyShadowToVideo(Shadow(), video_);
  shown_.reset();
  last_video_ = nullptr;
  UpdateLeave();
}

void SessionHost::EndActivation() {
  if (outside_keys_) DropOutsideKeys();
  std::string bytes;
  if (menu_on_alt_) bytes += LeaveAltScreen();
  link_.Write(bytes);
  // Resized under the menu, the terminal cut or moved the session's own
  // screen its own way: it is drawn again from the shadow.
  const bool repaint = !menu_on_alt_ || resized_;
  if (resized_) ApplyResize();
  bytes.clear();
  if (repaint) bytes += RepaintCells(Shadow());
  bytes += StateRestore(Shadow(), filter_->modes(), plan_.keep_focus_reports);
  link_.Write(bytes);
  phase_ = Phase::kAsleep;
  typed_after_menu_ += menu_input_.TakeRest();
  UpdateLeave();
  ReleaseChildKeys();
}

// A terminal whose size changes drops its margins: the filter must not
// give them back after the next menu. The same size again changes nothing.
void SessionHost::ApplyResize() {
  resized_ = false;
  size_ = link_.Size();
  if (size_.rows == Shadow().rows() && size_.cols == Shadow().cols()) return;
  Shadow().Resize(size_.rows, size_.cols);
  filter_->Resized();
  child_->Resize(size_.rows, size_.cols);
}

// What the child left unfinished on the terminal ended there and in the
// shadow, before the host writes to it on its own.
std::string SessionHost::EndUnfinished() {
  std::string bytes = filter_->Interrupt();
  shadow_->Feed(bytes);
  return bytes;
}

// The terminal as it was before /R, from whatever it shows now: out of any
// string the session left open, the menu's alternate screen left, the
// session's alternate screen left, our flags popped on each screen we
// pushed them on, the session's modes undone.
std::string SessionHost::LeaveBytes() const {
  std::string bytes(kEndUnfinished);
  const bool menu_alt = phase_ == Phase::kActive && menu_on_alt_;
  const bool session_alt = filter_ && filter_->modes().alt_screen != 0;
  if (menu_alt || session_alt) bytes += LeaveAltScreen();
  return bytes + HostPop() + kSaneModes;
}

std::string SessionHost::HostPush() const {
  return plan_.kitty_flags != 0 ? kitty::PushFlags(plan_.kitty_flags) : std::string();
}

std::string SessionHost::HostPop() const {
  return plan_.kitty_flags != 0 ? std::string(kitty::kPopFlags) : std::string();
}

std::string SessionHost::EnterAltScreen() const { return kAltScreenOn + HostPush(); }

std::string SessionHost::LeaveAltScreen() const { return HostPop() + kAltScreenOff; }

void SessionHost::UpdateLeave() {
  if (relay_) relay_->SetLeave(LeaveBytes());
  leave_alt_screen_ = filter_ && filter_->modes().alt_screen != 0;
}

// Stopped from outside (SIGTSTP): the terminal goes back to whoever stops
// us, and when we continue it is taken again and drawn afresh.
void SessionHost::StopAndResume() {
  link_.Write(EndUnfinished() + LeaveBytes());
  link_.Restore();
  relay_->StopHere();
  link_.EnterRaw();
  std::string bytes = HostPush();
  if (phase_ == Phase::kActive) {
    if (menu_on_alt_) bytes += EnterAltScreen();
    link_.Write(bytes);
    return RedrawMenu();
  }
  if (filter_->modes().alt_screen != 0) bytes += EnterAltScreen();
  link_.Write(bytes);
  ApplyResize();
  link_.Write(RepaintCells(Shadow()) + StateRestore(Shadow(), filter_->modes(), plan_.keep_focus_reports));
}

void SessionHost::ConsoleWrite(std::string_view text) {
  switch (phase_) {
    case Phase::kStarting:
      started_text_.append(text);
      link_.Write(ConsoleUtf8(text, "\n"));
      return;
    case Phase::kActive:
      EndActivation();
      break;
    case Phase::kAsleep:
    case Phase::kEnded:
      break;
  }
  if (query_) {
    answer_text_.append(text);
    return;
  }
  const std::string end = EndUnfinished();
  const std::string bytes = ConsoleUtf8(text, "\r\n");
  shadow_->Feed(bytes);
  link_.Write(end + bytes);
}

}  // namespace dialmap
