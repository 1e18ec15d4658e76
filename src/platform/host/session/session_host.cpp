#include "platform/host/session/session_host.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/host/ipc/query_socket.h"
#include "platform/host/ipc/state_file.h"
#include "platform/host/keys/console_shift.h"
#include "platform/host/keys/keyboard_probe.h"
#include "platform/host/keys/x11_key_source.h"
#include "platform/host/session/pty_child.h"
#include "platform/host/shadow/shadow_picture.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_signal.h"
#include "text/cp437.h"

namespace dialmap {
namespace {

constexpr const char* kNoTerminal =
    "/R needs a terminal: standard input and standard output must both be one";

// After a crash, under the terminal given back: the shell is gone too.
constexpr const char* kCrashNote = "\r\nDIALMAP /R crashed: the session it ran has ended.\r\n";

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
    : video_(video), options_(std::move(options)), link_(options_.in_fd, options_.out_fd) {}

SessionHost::~SessionHost() {
  if (relay_) link_.Write(relay_->LeaveBytes(phase_ == Phase::kActive && menu_on_alt_));
  link_.Restore(true);
  // The terminal is ours again before the session is hung up.
  relay_.reset();
  query_.reset();
  listener_.reset();
  state_.reset();
  signals_.reset();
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
  if (phase_ == Phase::kStarting) StartSession();
  if (phase_ == Phase::kActive) EndActivation();
  if (query_) {
    query_->Answer(answer, answer_text_);
    query_.reset();
    answer_text_.clear();
  }
  if (Relay() == SessionRelay::Wake::kQuery) {
    query_ = std::make_unique<PendingQuery>(relay_->TakeQuery());
    return query_->query();
  }
  Activate();
  return Registers{};
}

bool SessionHost::CanUninstall() { return relay_ && relay_->CanUninstall(); }

void SessionHost::EndProgram() {
  if (phase_ == Phase::kActive) EndActivation();
  phase_ = Phase::kEnded;
  relay_->Release();
  listener_.reset();
  state_.reset();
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

// The signal relay comes first, so that no signal finds the terminal
// changed and nobody to give it back.
void SessionHost::StartSession() {
  if (!state_ || !listener_) throw ResidentFailure("the wake-up query was not defined");
  signals_ = std::make_unique<SignalRelay>(
      link_.out_fd(), link_.original_modes() ? &*link_.original_modes() : nullptr,
      GiveBackBytes(plan_.kitty_flags, false));
  signals_->SetFaultNote(kCrashNote);
  relay_ = std::make_unique<SessionRelay>(link_, *signals_, plan_, std::move(outside_keys_));
  relay_->ListenFor(listener_.get(), wake_query_);
  phase_ = Phase::kAsleep;
  relay_->Start(SessionStart{{UserShell()},
                             EnvironmentWith(kSocketVariable, listener_->path()),
                             start_row_,
                             start_col_,
                             ConsoleUtf8(started_text_, "\r\n"),
                             early_input_});
}

SessionRelay::Wake SessionHost::Relay() {
  if (phase_ != Phase::kEnded) phase_ = Phase::kAsleep;
  const SessionRelay::Wake wake = relay_->Run();
  if (wake == SessionRelay::Wake::kShellEnded) throw SessionEnded{};
  return wake;
}

void SessionHost::Activate() {
  phase_ = Phase::kActive;
  menu_on_alt_ = relay_->plan().alternate_screen && !relay_->session_on_alt();
  relay_->Freeze(menu_on_alt_);
  menu_.emplace(static_cast<MenuTerminal::Owner&>(*this), link_.out_fd(), options_.caps,
                MenuTerminal::Keys{link_.in_fd(), KeySource::kTerminal,
                                   relay_->plan().sequence_timeout_ms});
  menu_->AddKeys(relay_->TakeAfterChord());
  CopyShadowToVideo(relay_->shadow(), video_);
  UpdateLeave();
}

void SessionHost::EndActivation() {
  phase_ = Phase::kAsleep;
  std::string typed = menu_->TakeRest();
  menu_.reset();
  relay_->Thaw(menu_on_alt_, std::exchange(resized_, false), std::move(typed));
}

// A terminating signal unwinds to main, which gives the terminal back
// (through the destructors) and ends with the signal.
void SessionHost::TakeSignals() {
  if (const int signal = signals_->terminating()) throw TerminalSignal{signal};
  if (signals_->TakeStop()) Suspend();
  if (!signals_->TakeRedraw()) return;
  if (phase_ == Phase::kActive) return RedrawMenu();
  relay_->ApplyResize();
}

// Stopped from outside (SIGTSTP): the terminal goes back to whoever stops
// us, and when we continue it is taken again and drawn afresh.
void SessionHost::Suspend() {
  const bool menu_up = phase_ == Phase::kActive;
  relay_->Suspend(menu_up && menu_on_alt_);
  if (menu_up) return RedrawMenu();
  relay_->Repaint();
}

void SessionHost::UpdateLeave() { relay_->SetLeave(phase_ == Phase::kActive && menu_on_alt_); }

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
  relay_->WriteOwn(ConsoleUtf8(text, "\r\n"));
}

}  // namespace dialmap
