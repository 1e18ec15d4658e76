// The probe child: a stand-in for the user's shell in end-to-end tests of
// the session host. It puts its terminal in raw mode, appends every byte it
// receives to the file named by DIALMAP_PROBE_LOG, and obeys the command
// lines typed to it (see harness/probe_output.h), first those of
// DIALMAP_PROBE_INIT (one a line) and its arguments not starting with '-'.
// Its output for each command is exactly what probe::OutputOf gives, so a
// test can feed the same bytes to a reference emulator. With
// DIALMAP_PROBE_MARKS it writes the markers of probe_output.h: one for each
// byte that comes through that FIFO once nothing more is left to read on
// its terminal (and while a job runs), and one with its size on SIGWINCH.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/probe_line_reader.h"
#include "e2e/harness/probe_output.h"

namespace dialmap::e2e::probe {
namespace {

struct Probe {
  termios cooked{};
  int log = -1;
  int marks = -1;  // the FIFO the marker requests come through
  int winch = -1;  // the read end of the pipe SIGWINCH writes to
};

int winch_write = -1;

void OnWinch(int) {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(winch_write, &byte, 1);
  errno = saved;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// A signal does not cut the sleep short.
void SleepMs(int ms) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
    poll(nullptr, 0, static_cast<int>(left.count()) + 1);
  }
}

winsize Size() {
  winsize size{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) size = {25, 80, 0, 0};
  return size;
}

void ServeMarks(const Probe& probe) {
  char requests[64];
  const ssize_t n = read(probe.marks, requests, sizeof requests);
  for (ssize_t i = 0; i < n; ++i) WriteAll(STDOUT_FILENO, Marker());
}

void ServeResize(const Probe& probe) {
  char drained[64];
  while (read(probe.winch, drained, sizeof drained) > 0) {
  }
  const winsize size = Size();
  WriteAll(STDOUT_FILENO, SizeMarker(size.ws_row, size.ws_col));
}

// Marks made possible: the FIFO opened for reading and writing (so it never
// reads as hung up), SIGWINCH through a pipe.
void OpenMarks(Probe& probe) {
  const char* path = std::getenv("DIALMAP_PROBE_MARKS");
  if (path == nullptr) return;
  probe.marks = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  probe.winch = pipe_fds[0];
  winch_write = pipe_fds[1];
  struct sigaction action {};
  action.sa_handler = OnWinch;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

// Until the job ends, marks are answered: they say that it runs.
void WaitForJob(const Probe& probe, pid_t pid, int& status) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (bool ended = pidfd < 0; !ended;) {
    pollfd fds[] = {{pidfd, POLLIN, 0}, {probe.marks, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) ServeMarks(probe);
    ended = (fds[0].revents & POLLIN) != 0;
  }
  if (pidfd >= 0) close(pidfd);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void RawMode(const Probe& probe) {
  termios raw = probe.cooked;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
}

[[noreturn]] void Exit(const Probe& probe, int code) {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &probe.cooked);
  _exit(code);
}

// As a shell runs a job: its own process group, the terminal's foreground
// group until it ends, the terminal in the modes the probe started with.
std::string Run(const Probe& probe, std::string_view command) {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &probe.cooked);
  const std::string text(command);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(sig, SIG_DFL);
    execl("/bin/sh", "sh", "-c", text.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid > 0) {
    setpgid(pid, pid);
    tcsetpgrp(STDIN_FILENO, pid);
    WaitForJob(probe, pid, status);
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());
  RawMode(probe);
  if (pid < 0) return "[exit 127]\r\n";
  if (WIFSIGNALED(status)) return "[signal " + std::to_string(WTERMSIG(status)) + "]\r\n";
  return "[exit " + std::to_string(WEXITSTATUS(status)) + "]\r\n";
}

void Flood(const std::vector<std::string>& words) {
  const int count = words.size() > 1 ? std::atoi(words[1].c_str()) : 0;
  const int pause_ms = words.size() > 2 ? std::atoi(words[2].c_str()) : 0;
  for (int n = 1; n <= count; ++n) {
    WriteAll(STDOUT_FILENO, FloodLine(n));
    if (pause_ms > 0) SleepMs(pause_ms);
  }
  WriteAll(STDOUT_FILENO, FloodDone(count));
}

void Execute(const Probe& probe, std::string_view line) {
  const std::vector<std::string> words = Words(line);
  const std::string name = words.empty() ? "" : words[0];
  if (name == "run") return WriteAll(STDOUT_FILENO, Run(probe, RestAfterFirstWord(line)));
  if (name == "sleep") return SleepMs(words.size() > 1 ? std::atoi(words[1].c_str()) : 0);
  if (name == "exit") Exit(probe, words.size() > 1 ? std::atoi(words[1].c_str()) : 0);
  if (name == "flood") return Flood(words);
  const winsize size = Size();
  if (const std::optional<std::string> out = OutputOf(line, size.ws_row, size.ws_col)) {
    WriteAll(STDOUT_FILENO, *out);
  }
}

std::vector<std::string> InitialCommands(int argc, char** argv) {
  std::vector<std::string> commands;
  if (const char* init = std::getenv("DIALMAP_PROBE_INIT")) {
    std::string_view text(init);
    while (!text.empty()) {
      const size_t end = text.find('\n');
      commands.emplace_back(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') commands.emplace_back(argv[i]);
  }
  return commands;
}

int Main(int argc, char** argv) {
  Probe probe;
  if (tcgetattr(STDIN_FILENO, &probe.cooked) != 0) return 2;
  signal(SIGTTOU, SIG_IGN);  // taking the terminal back after a job
  if (const char* path = std::getenv("DIALMAP_PROBE_LOG")) {
    probe.log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }
  OpenMarks(probe);
  RawMode(probe);
  for (const std::string& command : InitialCommands(argc, argv)) Execute(probe, command);
  LineReader reader;
  char buffer[4096];
  for (;;) {
    pollfd fds[] = {{STDIN_FILENO, POLLIN, 0}, {probe.winch, POLLIN, 0}, {probe.marks, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) continue;  // EINTR
    if (fds[0].revents != 0) {  // what came is done before any mark
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Exit(probe, 0);  // the terminal hung up
      const std::string_view bytes(buffer, static_cast<size_t>(n));
      if (probe.log >= 0) WriteAll(probe.log, bytes);
      for (const std::string& line : reader.Feed(bytes)) Execute(probe, line);
      continue;
    }
    if (fds[1].revents & POLLIN) ServeResize(probe);
    if (fds[2].revents & POLLIN) ServeMarks(probe);
  }
}

}  // namespace
}  // namespace dialmap::e2e::probe

int main(int argc, char** argv) { return dialmap::e2e::probe::Main(argc, argv); }
