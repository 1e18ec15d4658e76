/*
 * Starts a program with posix_spawn, its standard streams joined to pipes, and gathers what it
 * prints and how it ends. RunProgram prepares the child's descriptors, closes its own copies of
 * the child's pipe ends, then hands the three remaining ends to Exchange, which feeds and drains
 * them until all are closed. Only after that is the child reaped and its wait status turned into
 * one number.
 */
#include "tools/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace dialmap::testing {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // O_CLOEXEC keeps the test's pipe ends out of the child. If the child inherited the write end
    // of its own input, it would never see end of file there.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    read = fds[0];
    write = fds[1];
  }
};

// The -1 left behind marks the end as closed: poll skips negative descriptors, and the loop in
// Exchange stops once all three are negative.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Feeds `input` and drains both outputs until both are closed.
void Exchange(int in, int out, int err, const std::string& input, ProgramRun& run) {
  size_t written = 0;
  if (input.empty()) CloseFd(in);
  char buffer[65536];
  while (out >= 0 || err >= 0 || in >= 0) {
    pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
    if (poll(fds, 3, 10000) <= 0) throw std::runtime_error("the program hangs");
    // Any event counts, not just POLLOUT, so that an error on the pipe reaches write, whose
    // failure closes it.
    if (in >= 0 && fds[0].revents != 0) {
      const ssize_t n = write(in, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 || written == input.size()) CloseFd(in);  // a reader gone early ends it
    }
    int* readers[] = {&out, &err};
    std::string* sinks[] = {&run.out, &run.err};
    for (int i = 0; i < 2; ++i) {
      if (*readers[i] < 0 || fds[i + 1].revents == 0) continue;
      const ssize_t n = read(*readers[i], buffer, sizeof buffer);
      if (n > 0) sinks[i]->append(buffer, static_cast<size_t>(n));
      if (n <= 0 && errno != EINTR) CloseFd(*readers[i]);
    }
  }
}

}  // namespace

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const ProgramOptions& options) {
  // A program that ends before reading all its input must not end the test.
  signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default for the
  // child.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  Pipe in, out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read, 0);
  if (options.close_stdout) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else if (!options.stdout_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, options.stdout_path.c_str(), O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  }
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  if (!options.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The read ends report end of file only when no write end is left open, so the test's own copies
  // go before Exchange starts reading.
  CloseFd(in.read);
  CloseFd(out.write);
  CloseFd(err.write);
  if (spawned != 0) throw std::runtime_error("cannot run " + binary);
  ProgramRun run;
  Exchange(in.write, out.read, err.read, options.input, run);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by SIGABRT, signal 6, gives 128 + 6 = 134.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace dialmap::testing
