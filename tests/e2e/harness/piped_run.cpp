/*
 * Spawns a program on descriptors of the test's choosing and collects its output, errors and exit
 * status. Start spawns it and closes the child's ends here, ReadBoth drains the two outputs side
 * by side until both end, and Reap then fetches the status. RunPiped does all of this in one go
 * with the input in a memory file; PipedCoProcess keeps its pipe ends open between calls and
 * leaves the draining and reaping to Finish, or the killing to its destructor.
 */
#include "e2e/harness/piped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace dialmap::e2e {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Plain numbers without a destructor, so that an end can be handed over by copying it, as
// PipedCoProcess does.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    // Close-on-exec keeps the original ends out of the program, which gets only the copies made by
    // dup2. A co-process that held the write end of its own standard input would never see that
    // input end.
    if (pipe2(ends, O_CLOEXEC) != 0) Fail("pipe2");
    read = ends[0];
    write = ends[1];
  }
};

// The input as a file of its own (no pipe to fill, nor a SIGPIPE when the
// program does not read it all).
int InputFile(const std::string& input) {
  const int fd = memfd_create("dialmap-input", MFD_CLOEXEC);
  if (fd < 0) Fail("memfd_create");
  if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) Fail("write");
  // The program's copy shares this file offset, which stands at the end after the write; without
  // the rewind it would read an empty input.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// The steps are carried out in the child in the order added, just before the program starts, so
// the test's own descriptors and directory stay as they are.
class Actions {
 public:
  Actions(const PipedOptions& options, int in, const Pipe& out, const Pipe& err) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_adddup2(&actions_, in, STDIN_FILENO);
    if (options.output == StandardOutput::kPipe) {
      posix_spawn_file_actions_adddup2(&actions_, out.write, STDOUT_FILENO);
    } else if (options.output == StandardOutput::kClosed) {
      posix_spawn_file_actions_addclose(&actions_, STDOUT_FILENO);
    } else {
      // Opens, but fails every write with ENOSPC, as a full disk does.
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
    }
    // Standard error is a pipe whatever is done with standard output, so a complaint about a
    // closed or full output can still be read.
    posix_spawn_file_actions_adddup2(&actions_, err.write, STDERR_FILENO);
    if (!options.working_dir.empty()) {
      posix_spawn_file_actions_addchdir_np(&actions_, options.working_dir.c_str());
    }
  }
  ~Actions() { posix_spawn_file_actions_destroy(&actions_); }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// Default handling of every signal and none blocked, as from a shell.
class Attributes {
 public:
  Attributes() {
    // Ignored signals and the signal mask are both inherited across exec, so each has to be reset
    // here. The two sets count only because setflags names them.
    posix_spawnattr_init(&attributes_);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~Attributes() { posix_spawnattr_destroy(&attributes_); }
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

// Reads both descriptors to their end (or until `limit`).
bool ReadBoth(int out_fd, int err_fd, std::chrono::milliseconds limit, std::string& out,
              std::string& err) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // Worked out afresh each round, so the limit covers the whole run: with 20 s allowed and
    // output after 15 s, 5 s are left. Stopping at 0 also keeps a negative timeout, which means no
    // limit, from poll.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) Fail("poll");
    for (int i = 0; i < 2; ++i) {
      // Any event will do, not just POLLIN: a pipe whose writers are gone may report POLLHUP
      // alone, and the read then returns the 0 that marks the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll passes over negative descriptors, so the other output is waited for alone; the loop
        // ends when both are -1.
        fds[i].fd = -1;
      }
    }
  }
  return true;
}

// Waits without a limit. The pid is free for reuse afterwards and must not be signalled again.
ExitStatus Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  return WIFSIGNALED(status) ? ExitStatus::KilledBy(WTERMSIG(status))
                             : ExitStatus::Exited(WEXITSTATUS(status));
}

// Starts the program with `in` as its standard input; the descriptors
// it was given are closed here.
pid_t Start(const PipedOptions& options, int in, const Pipe& out, const Pipe& err) {
  std::vector<std::string> args = {options.binary};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env = ChildEnvironment(options.env);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = -1;
  {
    const Actions actions(options, in, out, err);
    const Attributes attributes;
    // posix_spawn returns its error instead of setting errno; it is stored there because Fail
    // reads it. The path is used as given, with no search of PATH.
    errno = posix_spawn(&pid, argv[0], actions.get(), attributes.get(), argv.data(), envp.data());
    if (errno != 0) Fail("cannot run " + options.binary);
  }
  // A write end left open here would keep ReadBoth from ever seeing the end of that output.
  for (int fd : {in, out.write, err.write}) close(fd);
  return pid;
}

}  // namespace

PipedResult RunPiped(const PipedOptions& options) {
  Pipe out, err;
  const pid_t pid = Start(options, InputFile(options.input), out, err);
  PipedResult result;
  if (!ReadBoth(out.read, err.read, options.limit, result.out, result.err)) {
    // Killed and reaped before the throw, so that no process outlives a failed run.
    kill(pid, SIGKILL);
    Reap(pid);
    throw std::runtime_error(options.binary + " did not end; its errors so far: " + result.err);
  }
  result.status = Reap(pid);
  return result;
}

PipedCoProcess::PipedCoProcess(const PipedOptions& options) : options_(options) {
  options_.output = StandardOutput::kPipe;
  Pipe in, out, err;
  in_ = in.write;
  out_ = out.read;
  err_ = err.read;
  pid_ = Start(options_, in.read, out, err);
}

PipedCoProcess::~PipedCoProcess() {
  for (int fd : {in_, out_, err_}) {
    if (fd >= 0) close(fd);
  }
  // Finish sets the pid to -1 once it has reaped the program. One that has ended unreaped still
  // holds its pid, so the kill does no harm and Reap collects it.
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);
  Reap(pid_);
}

bool PipedCoProcess::Write(std::string_view bytes) {
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // Blocked for this thread only, so that a write to a closed pipe leaves SIGPIPE pending and
  // fails with EPIPE instead of ending the test.
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  bool written = true;
  while (written && !bytes.empty()) {
    const ssize_t n = write(in_, bytes.data(), bytes.size());
    if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
    written = n > 0 || errno == EINTR;
  }
  const timespec now = {0, 0};
  // Has to come before the old mask returns, or the pending signal would be delivered then. The
  // zero timeout keeps it from waiting when the failure raised none.
  if (!written) sigtimedwait(&pipe_signal, nullptr, &now);  // the one the write raised
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return written;
}

std::string PipedCoProcess::Read(size_t size, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string got;
  while (got.size() < size) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready = {out_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    // Asks for no more than is missing, so later output stays in the pipe for the next call: with
    // size 10 and 4 bytes got, at most 6 are read.
    std::string buffer(size - got.size(), '\0');
    const ssize_t n = read(out_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer.data(), static_cast<size_t>(n));
  }
  return got;
}

PipedResult PipedCoProcess::Finish() {
  // Gives the program the end of its input, which one that reads until then needs in order to
  // finish.
  close(in_);
  in_ = -1;
  PipedResult result;
  const bool ended = ReadBoth(out_, err_, options_.limit, result.out, result.err);
  out_ = err_ = -1;  // ReadBoth closed them
  // The pid is still set here, so the destructor kills the program.
  if (!ended) throw std::runtime_error(options_.binary + " did not end; its errors so far: " + result.err);
  result.status = Reap(pid_);
  pid_ = -1;
  return result;
}

}  // namespace dialmap::e2e
