#include "platform/terminal/signal_relay.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "platform/system/leftover_files.h"
#include "platform/system/leftover_group.h"
#include "platform/terminal/terminal_signal.h"

namespace dialmap {
namespace {

enum class Kind { kTerminate, kRedraw, kStop, kWatchdog, kFatal };

struct Handled {
  int signal;
  Kind kind;
};

constexpr Handled kHandled[] = {
    {SIGINT, Kind::kTerminate}, {SIGTERM, Kind::kTerminate}, {SIGHUP, Kind::kTerminate},
    {SIGWINCH, Kind::kRedraw},  {SIGCONT, Kind::kRedraw},    {SIGTSTP, Kind::kStop},
    {SIGALRM, Kind::kWatchdog}, {SIGQUIT, Kind::kFatal},     {SIGSEGV, Kind::kFatal},
    {SIGBUS, Kind::kFatal},     {SIGFPE, Kind::kFatal},      {SIGILL, Kind::kFatal},
    {SIGABRT, Kind::kFatal},
};

// Shared with the handlers, which touch nothing else. Set before the
// handlers are installed; the leave bytes change only with the handled
// signals blocked.
volatile sig_atomic_t g_terminating = 0;
volatile sig_atomic_t g_redraw = 0;
volatile sig_atomic_t g_stop = 0;
int g_wake_write = -1;
int g_tty_fd = -1;
termios g_modes{};
bool g_have_modes = false;
char g_leave[SignalRelay::kMaxLeave];
size_t g_leave_size = 0;
char g_fault_note[SignalRelay::kMaxLeave];
size_t g_fault_note_size = 0;
bool g_installed = false;
struct sigaction g_previous[std::size(kHandled)];
bool g_replaced[std::size(kHandled)];

void Wake() {
  const char byte = 0;
  const ssize_t written = write(g_wake_write, &byte, 1);  // a full pipe is awake already
  (void)written;
}

void OnSignal(int signal) {
  const int saved_errno = errno;
  if (signal == SIGWINCH || signal == SIGCONT) {
    g_redraw = 1;
  } else if (signal == SIGTSTP) {
    g_stop = 1;
  } else if (g_terminating == 0) {
    g_terminating = signal;
    alarm(SignalRelay::kWatchdogSeconds);
  }
  Wake();
  errno = saved_errno;
}

// From a handler: the leave bytes and the modes of before.
void RestoreTerminal() {
  const ssize_t written = write(g_tty_fd, g_leave, g_leave_size);
  (void)written;
  // TCSANOW: a terminal that takes no output must not hold this up too.
  if (g_have_modes) tcsetattr(g_tty_fd, TCSANOW, &g_modes);
}

// The run did not get back to the terminal in time: give it back from here.
void OnWatchdog(int) {
  if (g_terminating == 0) return;  // not our alarm
  RestoreTerminal();
  RemoveLeftoverFiles();
  EndLeftoverGroup();
  EndWithSignal(g_terminating);
}

void OnFatal(int signal) {
  RestoreTerminal();
  RemoveLeftoverFiles();
  EndLeftoverGroup();
  if (signal != SIGQUIT) {
    const ssize_t written = write(g_tty_fd, g_fault_note, g_fault_note_size);
    (void)written;
  }
  EndWithSignal(signal);
}

using Handler = void (*)(int);

Handler HandlerOf(Kind kind) {
  switch (kind) {
    case Kind::kWatchdog: return OnWatchdog;
    case Kind::kFatal: return OnFatal;
    default: return OnSignal;
  }
}

// A fatal signal that was ignored stays ignored.
bool Replaces(const Handled& handled) {
  if (handled.kind != Kind::kFatal) return true;
  struct sigaction current {};
  sigaction(handled.signal, nullptr, &current);
  return current.sa_handler != SIG_IGN;
}

void Install(int signal, Handler handler, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, previous);
}

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const Handled& handled : kHandled) sigaddset(&set, handled.signal);
  return set;
}

// Into a buffer of kMaxLeave, where the handlers find it.
void CopyForHandlers(const std::string& text, char* buffer, size_t& size) {
  size = std::min(text.size(), SignalRelay::kMaxLeave);
  std::memcpy(buffer, text.data(), size);
}

// Changed with the handled signals blocked, so that a handler sees the old
// text or the new.
void CopyBlocked(const std::string& text, char* buffer, size_t& size) {
  const sigset_t handled = HandledSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &handled, &before);
  CopyForHandlers(text, buffer, size);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

SignalRelay::SignalRelay(int tty_fd, const termios* modes, const std::string& leave) {
  if (g_installed) throw std::logic_error("a signal relay exists already");
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "signal self-pipe");
  }
  wake_read_ = fds[0];
  g_wake_write = fds[1];
  g_tty_fd = tty_fd;
  g_have_modes = modes != nullptr;
  if (modes != nullptr) g_modes = *modes;
  CopyForHandlers(leave, g_leave, g_leave_size);
  g_fault_note_size = 0;
  g_terminating = 0;
  g_redraw = 0;
  g_stop = 0;
  for (size_t i = 0; i < std::size(kHandled); ++i) {
    g_replaced[i] = Replaces(kHandled[i]);
    if (g_replaced[i]) Install(kHandled[i].signal, HandlerOf(kHandled[i].kind), &g_previous[i]);
  }
  g_installed = true;
}

SignalRelay::~SignalRelay() {
  alarm(0);
  for (size_t i = 0; i < std::size(kHandled); ++i) {
    if (g_replaced[i]) sigaction(kHandled[i].signal, &g_previous[i], nullptr);
  }
  close(wake_read_);
  close(g_wake_write);
  g_wake_write = -1;
  g_installed = false;
}

void SignalRelay::SetLeave(const std::string& leave) { CopyBlocked(leave, g_leave, g_leave_size); }

void SignalRelay::SetFaultNote(const std::string& note) {
  CopyBlocked(note, g_fault_note, g_fault_note_size);
}

void SignalRelay::Drain() {
  char bytes[64];
  while (read(wake_read_, bytes, sizeof bytes) > 0) {
  }
}

int SignalRelay::terminating() const { return g_terminating; }

bool SignalRelay::TakeRedraw() {
  if (g_redraw == 0) return false;
  g_redraw = 0;
  return true;
}

bool SignalRelay::TakeStop() {
  if (g_stop == 0) return false;
  g_stop = 0;
  return true;
}

// With the default action a SIGTSTP stops the process while raise() runs;
// the SIGCONT that ends the stop is relayed as a redraw.
void SignalRelay::StopHere() {
  struct sigaction ours {};
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGTSTP, &default_action, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &stop, &before);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void EndWithSignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default is to be ignored
}

}  // namespace dialmap
