/*
 * Starts programs with posix_spawn and sees them to their end, either in the background or as one
 * short command whose output is collected. Both ways go through Spawn, which throws before a child
 * exists if FindProgram has no path for it, and both wait on a pidfd so that the wait can have a
 * time limit. A child is reaped once: BackgroundProcess keeps track of that in reaped_, RunCommand
 * does it just before it returns.
 */
#include "e2e/harness/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "e2e/harness/pty_spawn.h"

namespace dialmap::e2e {
namespace {

using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr Milliseconds kStopGrace{3000};

// args and env are copies that must outlive posix_spawn, since the char* vectors passed to it own
// no text. An empty argv makes at(0) throw std::out_of_range.
pid_t Spawn(const ProcessOptions& options, std::vector<std::pair<int, int>> fds) {
  const std::optional<std::string> path = FindProgram(options.argv.at(0));
  if (!path) throw std::runtime_error(options.argv[0] + " is not installed");
  std::vector<std::string> args = options.argv;
  std::vector<std::string> env = ApplyEnvironment(options.env);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These run in the child in list order, so a later pair with the same target wins. The dup2 copy
  // does not inherit close-on-exec, so it stays open in the program.
  for (const auto& [from, to] : fds) posix_spawn_file_actions_adddup2(&actions, from, to);
  if (!options.working_dir.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_dir.c_str());
  }
  pid_t pid = -1;
  // The error number is the return value; errno is not used for it.
  const int error = posix_spawn(&pid, path->c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + *path + ": " + std::strerror(error));
  return pid;
}

// Until the process behind `pidfd` has ended or `timeout` passed.
bool WaitEnded(int pidfd, Milliseconds timeout) {
  // A pidfd turns readable when its process ends, but polling does not reap it, so callers still
  // need waitpid.
  pollfd fds[] = {{pidfd, POLLIN, 0}};
  return poll(fds, 1, static_cast<int>(timeout.count())) > 0;
}

}  // namespace

BackgroundProcess::BackgroundProcess(const ProcessOptions& options)
    : pid_(Spawn(options, options.fds)), pidfd_(PidFdOpen(pid_)) {}

BackgroundProcess::~BackgroundProcess() {
  Stop();
  if (pidfd_ >= 0) close(pidfd_);
}

// A successful waitpid frees the pid for reuse, so reaped_ keeps later calls from touching it.
bool BackgroundProcess::Running() {
  if (reaped_) return false;
  if (waitpid(pid_, nullptr, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

void BackgroundProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  // The child is not yet reaped here, so its pid cannot have passed to another process.
  if (!WaitEnded(pidfd_, kStopGrace)) kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  reaped_ = true;
}

CommandResult RunCommand(const ProcessOptions& options, Milliseconds timeout) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  // Its complaints (kitty's while it is not up yet) are no test's output.
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::vector<std::pair<int, int>> fds = {{out[1], STDOUT_FILENO}, {null, STDERR_FILENO}};
  fds.insert(fds.end(), options.fds.begin(), options.fds.end());
  const pid_t pid = Spawn(options, fds);
  // While the test held this end open, read would never report end of file.
  close(out[1]);
  close(null);
  CommandResult result;
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    // Recomputed each round so that the limit covers the whole run: output after 4000 of 10000 ms
    // leaves 6000 for the next poll.
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - SteadyClock::now());
    pollfd fds_in[] = {{out[0], POLLIN, 0}};
    if (left.count() <= 0 || poll(fds_in, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the program closed its output: it has ended or soon will
    result.out.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  const int pidfd = PidFdOpen(pid);
  const auto left = std::chrono::duration_cast<Milliseconds>(deadline - SteadyClock::now());
  // Clamped because poll takes a negative timeout as no limit.
  if (!WaitEnded(pidfd, std::max(left, Milliseconds(0)))) kill(pid, SIGKILL);
  close(pidfd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

std::optional<std::string> FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return access(name.c_str(), X_OK) == 0 ? std::optional(name) : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + name;
    struct stat info {};
    // Directories can pass X_OK too, hence the regular file test.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  return std::nullopt;
}

}  // namespace dialmap::e2e
