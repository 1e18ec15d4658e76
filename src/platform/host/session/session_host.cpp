#include "platform/host/session/session_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/host/ipc/residence.h"
#include "platform/host/keys/console_shift.h"
#include "platform/host/keys/hot_key_report.h"
#include "platform/host/keys/keyboard_probe.h"
#include "platform/host/keys/hot_key_sources.h"
#include "platform/host/session/pty_child.h"
#include "platform/host/shadow/shadow_picture.h"
#include "platform/terminal/signal_relay.h"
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

// Both descriptors are the same terminal device.
bool SameTerminal(int a, int b) {
  struct stat sa{}, sb{};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) &&
         sa.st_rdev == sb.st_rdev;
}

std::string TtyName(int fd) {
  const char* name = ttyname(fd);
  return name != nullptr ? name : "";
}

}  // namespace

host_phase::Active::Active(bool on_alt, MenuTerminal::Owner& owner, const TerminalLink& link,
                            const TerminalCaps& caps, int sequence_timeout_ms)
    : menu_on_alt(on_alt),
      menu(owner, link.out_fd(), caps, {link.in_fd(), KeySource::kTerminal, sequence_timeout_ms}) {}

SessionHost::SessionHost(VideoMemory& video, HostOptions options)
    : video_(video), options_(std::move(options)), link_(options_.in_fd, options_.out_fd) {}

// The terminal is ours again before the session is hung up, and the
// session is gone before the socket and the state file.
SessionHost::~SessionHost() {
  if (relay_) link_.Write(relay_->EndBytes(MenuOnAlt()));
  link_.Restore(true);
  relay_.reset();
  phase_.emplace<Ended>();
  residence_.reset();
  signals_.reset();
}

Status SessionHost::DefineHotKey(const HotKeyDefinition&) {
  if (!link_.IsTerminal()) return Status::Error(kNoTerminal);
  Starting& starting = std::get<Starting>(phase_);
  HotKeyFacts facts;
  facts.linux_console = IsLinuxConsole(link_.in_fd());
  if (!facts.linux_console) {
    link_.EnterQuiet();
    const ProbeResult probe =
        ProbeTerminal(link_.in_fd(), link_.out_fd(), kProbeTimeout,
                      IgnoresUnknownStrings(options_.environment.terminal));
    link_.Restore();
    starting.typed = probe.other_bytes;
    starting.cursor_row = probe.cursor_row;
    starting.cursor_col = probe.cursor_col;
    starting.cursor_style = probe.cursor_style;
    facts.kitty = probe.kitty;
    facts.focus_reports = probe.ReportsFocus();
  }
  HotKeySetup setup = SetUpHotKey(facts, options_.environment);
  starting.plan = PlanHotKey(setup.choice, HasAlternateScreen(options_.environment.terminal));
  starting.outside_keys = std::move(setup.outside_keys);
  starting.window_has_focus = std::move(setup.window_has_focus);
  if (setup.choice.source == HotKeySource::kNone) return Status::Error(setup.choice.refusal);
  if (options_.report_hot_key) ReportHotKey(starting);
  return Status::Ok();
}

// On standard error; where that is the terminal, the line is on the screen
// the session begins on, as the banner is.
void SessionHost::ReportHotKey(Starting& starting) {
  const std::string line = HotKeyReport(starting.plan) + "\n";
  console_.WriteError(line);
  if (SameTerminal(STDERR_FILENO, link_.out_fd())) starting.console_text += line;
}

// A copy that cannot see the hot key takes nothing: it is refused anyway.
Status SessionHost::DefineWakeUpQuery(Registers query) {
  Starting& starting = std::get<Starting>(phase_);
  starting.wake_query = query;
  if (starting.plan.source == HotKeySource::kNone) return Status::Ok();
  std::string error;
  residence_ = Residence::Take(options_.state_file, TtyName(link_.in_fd()), options_.version, error);
  return residence_ ? Status::Ok() : Status::Error(error);
}

Registers SessionHost::CallMultiplex(Registers registers) {
  if (options_.query_socket.empty()) return registers;
  const std::optional<QueryReply> reply = AskResident(options_.query_socket, registers);
  if (!reply) return registers;
  ConsoleWrite(reply->console_text);
  return reply->answer;
}

Registers SessionHost::Sleep(Registers answer, const SwapRequest&) {
  if (Starting* starting = std::get_if<Starting>(&phase_)) StartSession(*starting);
  if (std::holds_alternative<Active>(phase_)) EndActivation();
  if (Answering* answering = std::get_if<Answering>(&phase_)) {
    answering->query.Answer(answer, answering->console_text);
  }
  phase_.emplace<Asleep>();
  if (Relay() == SessionRelay::Wake::kQuery) {
    return phase_.emplace<Answering>(Answering{relay_->TakeQuery(), std::string()}).query.query();
  }
  Activate();
  return Registers{};
}

bool SessionHost::CanUninstall() { return relay_ && relay_->CanUninstall(); }

// From here on no chord fires and no copy finds us; the host relays until
// the shell exits, and ends with its status.
int SessionHost::EndProgram() {
  if (std::holds_alternative<Active>(phase_)) EndActivation();
  phase_.emplace<Ended>();
  relay_->Release();
  residence_.reset();
  while (relay_->Run() != SessionRelay::Wake::kShellEnded) {
  }
  return relay_->ShellStatus();
}

// The signal relay comes first, so that no signal finds the terminal
// changed and nobody to give it back.
void SessionHost::StartSession(Starting& starting) {
  if (!residence_) throw ResidentFailure("the wake-up query was not defined");
  const HotKeyPlan& plan = starting.plan;
  signals_ = std::make_unique<SignalRelay>(
      link_.out_fd(), link_.original_modes() ? &*link_.original_modes() : nullptr,
      GiveBackBytes(plan.kitty_flags, false, starting.cursor_style));
  signals_->SetFaultNote(kCrashNote);
  relay_ = std::make_unique<SessionRelay>(link_, *signals_, plan, std::move(starting.outside_keys),
                                          starting.cursor_style,
                                          std::move(starting.window_has_focus));
  QueryListener& listener = residence_->listener();
  relay_->ListenFor(&listener, starting.wake_query);
  const SessionStart start{{UserShell()},
                           EnvironmentWith(kSocketVariable, listener.path()),
                           starting.cursor_row,
                           starting.cursor_col,
                           ConsoleUtf8(starting.console_text, "\r\n"),
                           std::move(starting.typed)};
  phase_.emplace<Asleep>();
  relay_->Start(start);
}

SessionRelay::Wake SessionHost::Relay() {
  const SessionRelay::Wake wake = relay_->Run();
  if (wake == SessionRelay::Wake::kShellEnded) throw ProgramEnded{relay_->ShellStatus()};
  return wake;
}

void SessionHost::Activate() {
  const HotKeyPlan& plan = relay_->plan();
  const bool menu_on_alt = plan.alternate_screen && !relay_->session_on_alt();
  relay_->Freeze(menu_on_alt);
  Active& active = phase_.emplace<Active>(menu_on_alt, static_cast<MenuTerminal::Owner&>(*this),
                                          link_, options_.caps, plan.sequence_timeout_ms);
  active.menu.AddKeys(relay_->TakeAfterChord());
  CopyShadowToVideo(relay_->shadow(), video_);
  relay_->SetLeave(menu_on_alt);
}

void SessionHost::EndActivation() {
  Active& active = std::get<Active>(phase_);
  const bool menu_on_alt = active.menu_on_alt;
  const bool resized = active.resized;
  const bool styled = active.menu.cursor_styled();
  std::string typed = active.menu.TakeRest();
  phase_.emplace<Asleep>();
  relay_->Thaw(menu_on_alt, resized, styled, std::move(typed));
}

bool SessionHost::MenuOnAlt() const {
  const Active* active = std::get_if<Active>(&phase_);
  return active != nullptr && active->menu_on_alt;
}

void SessionHost::ConsoleWrite(std::string_view text) {
  if (Starting* starting = std::get_if<Starting>(&phase_)) {
    starting->console_text.append(text);
    link_.Write(ConsoleUtf8(text, "\n"));
    return;
  }
  if (std::holds_alternative<Active>(phase_)) EndActivation();
  if (Answering* answering = std::get_if<Answering>(&phase_)) {
    answering->console_text.append(text);
    return;
  }
  relay_->WriteOwn(ConsoleUtf8(text, "\r\n"));
}

}  // namespace dialmap
