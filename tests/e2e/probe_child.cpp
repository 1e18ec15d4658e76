// The probe child: a stand-in for the user's shell in end-to-end tests of
// the session host. It puts its terminal in raw mode, appends every byte it
// receives to the file named by DIALMAP_PROBE_LOG, and obeys the command
// lines typed to it (see harness/probe_output.h), first those of
// DIALMAP_PROBE_INIT (one a line) and its arguments not starting with '-'.
// Its output for each command is exactly what probe::OutputOf gives, so a
// test can feed the same bytes to a reference emulator.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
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
};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void SleepMs(int ms) { poll(nullptr, 0, ms); }

winsize Size() {
  winsize size{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) size = {25, 80, 0, 0};
  return size;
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
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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
  RawMode(probe);
  for (const std::string& command : InitialCommands(argc, argv)) Execute(probe, command);
  LineReader reader;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Exit(probe, 0);  // the terminal hung up
    const std::string_view bytes(buffer, static_cast<size_t>(n));
    if (probe.log >= 0) WriteAll(probe.log, bytes);
    for (const std::string& line : reader.Feed(bytes)) Execute(probe, line);
  }
}

}  // namespace
}  // namespace dialmap::e2e::probe

int main(int argc, char** argv) { return dialmap::e2e::probe::Main(argc, argv); }
