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

#include "platform/terminal/terminal_signal.h"

namespace dialmap {
namespace {

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGALRM};
constexpr size_t kMaxLeave = 512;

// Shared with the handlers, which touch nothing else. Set before the
// handlers are installed and left alone while they are.
volatile sig_atomic_t g_terminating = 0;
volatile sig_atomic_t g_redraw = 0;
int g_wake_write = -1;
int g_tty_fd = -1;
termios g_modes{};
bool g_have_modes = false;
char g_leave[kMaxLeave];
size_t g_leave_size = 0;
bool g_installed = false;
struct sigaction g_previous[std::size(kHandled)];

void OnSignal(int signal) {
  const int saved_errno = errno;
  if (signal == SIGWINCH || signal == SIGCONT) {
    g_redraw = 1;
  } else if (g_terminating == 0) {
    g_terminating = signal;
    alarm(SignalRelay::kWatchdogSeconds);
  }
  const char byte = 0;
  const ssize_t written = write(g_wake_write, &byte, 1);  // a full pipe is awake already
  (void)written;
  errno = saved_errno;
}

// The run did not get back to the terminal in time: give it back from here.
void OnWatchdog(int) {
  if (g_terminating == 0) return;  // not our alarm
  const ssize_t written = write(g_tty_fd, g_leave, g_leave_size);
  (void)written;
  // TCSANOW: a terminal that takes no output must not hold this up too.
  if (g_have_modes) tcsetattr(g_tty_fd, TCSANOW, &g_modes);
  EndWithSignal(g_terminating);
}

void Install(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, previous);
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
  g_leave_size = std::min(leave.size(), kMaxLeave);
  std::memcpy(g_leave, leave.data(), g_leave_size);
  g_terminating = 0;
  g_redraw = 0;
  for (size_t i = 0; i < std::size(kHandled); ++i) {
    Install(kHandled[i], kHandled[i] == SIGALRM ? OnWatchdog : OnSignal, &g_previous[i]);
  }
  g_installed = true;
}

SignalRelay::~SignalRelay() {
  alarm(0);
  for (size_t i = 0; i < std::size(kHandled); ++i) sigaction(kHandled[i], &g_previous[i], nullptr);
  close(wake_read_);
  close(g_wake_write);
  g_wake_write = -1;
  g_installed = false;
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
