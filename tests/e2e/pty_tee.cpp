// The pty tee: runs a program in a pseudo-terminal of its own and relays it
// to the terminal it was started in, both ways, appending every byte the
// program writes to a log, as script(1) does but without a header and
// without a shell in between. A real terminal that keeps no log of its own
// runs its program through it, so that a test can rebuild the terminal's
// screen from the log.
//
//   dialmap_pty_tee [--size ROWSxCOLS] LOG PROGRAM [ARG...]
//
// The program gets the terminal's modes and size, and every later size;
// the terminal is put in raw mode meanwhile. With --size it starts once
// the terminal has that size (some terminals open their pty at a size of
// their own and set theirs a moment later), or after 10 s. Ends with the program's exit
// status (128 + N after signal N) once its side of the pty is closed; when
// the terminal goes away first, the program's pty is hung up.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace dialmap::e2e {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Bytes read from `fd`; empty at its end or on an error (EIO once the
// program's side of the pty is closed).
std::string_view ReadSome(int fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? std::string_view(buffer, static_cast<size_t>(n)) : std::string_view();
  }
}

constexpr int kSizeWaitMs = 10000;

bool HasSize(int fd, int rows, int cols) {
  winsize size{};
  return ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row == rows && size.ws_col == cols;
}

// Until the terminal is `rows` x `cols`, each change of size told by
// `resized`, at most kSizeWaitMs.
void AwaitSize(int rows, int cols, int resized) {
  pollfd fds[] = {{resized, POLLIN, 0}};
  for (int waits = 0; !HasSize(STDIN_FILENO, rows, cols) && waits < kSizeWaitMs / 100; ++waits) {
    if (poll(fds, 1, 100) > 0) {
      signalfd_siginfo info;
      if (read(resized, &info, sizeof info) < 0) return;
    }
  }
}

void CopySize(int from, int to) {
  winsize size{};
  if (ioctl(from, TIOCGWINSZ, &size) == 0) ioctl(to, TIOCSWINSZ, &size);
}

// The program on the slave side; SIGWINCH is blocked in this process and
// unblocked in the child.
pid_t StartProgram(char** argv, int& master, const sigset_t& old_mask) {
  termios modes{};
  winsize size{};
  const bool terminal = tcgetattr(STDIN_FILENO, &modes) == 0;
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  const pid_t pid = forkpty(&master, nullptr, terminal ? &modes : nullptr, &size);
  if (pid == 0) {
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    execvp(argv[0], argv);
    std::perror(argv[0]);
    _exit(127);
  }
  return pid;
}

// Relays until the program's side of the pty closes or the terminal goes.
void Relay(int master, int log, int resized) {
  char buffer[65536];
  pollfd fds[] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {resized, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) {
      const std::string_view out = ReadSome(master, buffer, sizeof buffer);
      // The terminal first: once the log shows a byte, the terminal has it.
      if (out.empty() || !WriteAll(STDOUT_FILENO, out) || !WriteAll(log, out)) return;
    }
    if (fds[1].revents != 0) {
      const std::string_view in = ReadSome(STDIN_FILENO, buffer, sizeof buffer);
      if (in.empty() || !WriteAll(master, in)) return;
    }
    if (fds[2].revents != 0) {
      signalfd_siginfo info;
      if (read(resized, &info, sizeof info) > 0) CopySize(STDIN_FILENO, master);
    }
  }
}

int ExitCode(int status) {
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int Main(int argc, char** argv) {
  int rows = 0;
  int cols = 0;
  if (argc > 2 && std::string_view(argv[1]) == "--size") {
    if (std::sscanf(argv[2], "%dx%d", &rows, &cols) != 2) rows = cols = 0;
    argc -= 2;
    argv += 2;
  }
  if (argc < 3) {
    std::fputs("usage: dialmap_pty_tee [--size ROWSxCOLS] LOG PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  const int log = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) {
    std::perror(argv[1]);
    return 2;
  }
  sigset_t winch, old_mask;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigprocmask(SIG_BLOCK, &winch, &old_mask);
  const int resized = signalfd(-1, &winch, SFD_CLOEXEC);
  if (rows > 0) AwaitSize(rows, cols, resized);
  int master = -1;
  const pid_t pid = StartProgram(argv + 2, master, old_mask);
  if (pid < 0) {
    std::perror("forkpty");
    return 2;
  }
  termios saved{};
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  termios raw = saved;
  cfmakeraw(&raw);
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  Relay(master, log, resized);
  close(master);  // hangs the program up if it is still there
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return ExitCode(status);
}

}  // namespace
}  // namespace dialmap::e2e

int main(int argc, char** argv) { return dialmap::e2e::Main(argc, argv); }
