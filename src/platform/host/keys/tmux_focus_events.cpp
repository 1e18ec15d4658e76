/*
 * Learns tmux's global focus-events option by running the tmux program and reading its output
 * through a pipe. AskTmuxFocusEvents spawns the child, collects what it prints, reaps it and only
 * then parses the text. A failed pipe, spawn or read, a silent child or a nonzero exit gives
 * nullopt, which keeps "not known" apart from "off".
 */
#include "platform/host/keys/tmux_focus_events.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host/util/unique_fd.h"

extern char** environ;

namespace dialmap {
namespace {

constexpr int kAnswerMs = 1000;
constexpr size_t kMostShown = 64;

// The program's standard output until it closes it, or nullopt when
// nothing comes for the deadline. A signal only interrupts the wait.
std::optional<std::string> ReadAll(int fd) {
  std::string shown;
  char buffer[kMostShown];
  for (;;) {
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, kAnswerMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 1) return std::nullopt;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return shown;
    if (n < 0) return std::nullopt;
    // Output past the limit is still read but dropped, so the child never blocks on a full pipe.
    if (shown.size() < kMostShown) shown.append(buffer, static_cast<size_t>(n));
  }
}

std::optional<pid_t> Spawn(int out_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicate on standard output lacks the close-on-exec flag, so it survives the exec while
  // the pipe's own descriptors close.
  posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("tmux"), const_cast<char*>("show-options"),
                  const_cast<char*>("-gv"), const_cast<char*>("focus-events"), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, "tmux", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  return pid;
}

}  // namespace

std::optional<bool> FocusEventsFrom(std::string_view shown) {
  while (shown.ends_with('\n')) shown.remove_suffix(1);
  if (shown == "on") return true;
  if (shown == "off") return false;
  return std::nullopt;
}

std::optional<bool> AskTmuxFocusEvents() {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd read_end(pipe_fds[0]);
  std::optional<pid_t> pid;
  {
    // The parent's write end must close before the reading starts: while it is open, read never
    // reports the end of the output and ReadAll would run into its deadline.
    const UniqueFd write_end(pipe_fds[1]);
    pid = Spawn(write_end.get());
  }
  if (!pid) return std::nullopt;
  const std::optional<std::string> shown = ReadAll(read_end.get());
  // Killed first, since the waitpid below has no deadline and would wait for as long as a stuck
  // child runs.
  if (!shown) kill(*pid, SIGKILL);
  int status = 0;
  while (waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return FocusEventsFrom(*shown);
}

}  // namespace dialmap
