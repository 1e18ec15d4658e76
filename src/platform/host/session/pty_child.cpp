#include "platform/host/session/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <climits>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/host/util/unique_fd.h"

extern char** environ;

namespace dialmap {
namespace {

// How long a hung-up session gets to end by itself, and how long a killed
// one gets to be reaped, before the host stops waiting for it.
constexpr std::chrono::milliseconds kHangupGrace{500};
constexpr std::chrono::milliseconds kKillGrace{500};
// The wait without a process descriptor (kernels before 5.3) sleeps in
// steps this long.
constexpr std::chrono::milliseconds kWaitStep{10};

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// The argument and environment vectors as exec wants them, built before
// the fork: the child may only call async-signal-safe functions.
class CStrings {
 public:
  explicit CStrings(const std::vector<std::string>& strings) {
    for (const std::string& s : strings) pointers_.push_back(const_cast<char*>(s.c_str()));
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

 private:
  std::vector<char*> pointers_;
};

// Blocks every signal for the fork, so that no handler of the host runs in
// the child before its dispositions are reset.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

struct Pty {
  UniqueFd master;
  UniqueFd slave;
};

Pty OpenPty(const ChildSpec& setup) {
  Pty pty;
  pty.master = UniqueFd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  char name[PATH_MAX];
  if (pty.master.get() < 0 || grantpt(pty.master.get()) != 0 || unlockpt(pty.master.get()) != 0 ||
      ptsname_r(pty.master.get(), name, sizeof name) != 0) {
    ThrowErrno(errno, "cannot make a pseudo-terminal");
  }
  pty.slave = UniqueFd(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (pty.slave.get() < 0) ThrowErrno(errno, std::string("cannot open ") + name);
  if (setup.modes && tcsetattr(pty.slave.get(), TCSANOW, &*setup.modes) != 0) {
    ThrowErrno(errno, "cannot set the pseudo-terminal's modes");
  }
  const winsize size{static_cast<unsigned short>(setup.rows), static_cast<unsigned short>(setup.cols),
                     0, 0};
  if (ioctl(pty.slave.get(), TIOCSWINSZ, &size) != 0) {
    ThrowErrno(errno, "cannot set the pseudo-terminal's size");
  }
  return pty;
}

// In the child: tells the parent why it could not run the program.
[[noreturn]] void FailInChild(int report_fd) {
  const int error = errno;
  [[maybe_unused]] ssize_t written = write(report_fd, &error, sizeof error);
  _exit(127);
}

void ResetSignals() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void CloseFrom(int first) {
  if (close_range(first, ~0u, 0) == 0) return;
  rlimit limit{};
  const int last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536
                       ? static_cast<int>(limit.rlim_cur) : 65536;
  for (int fd = first; fd < last; ++fd) close(fd);
}

// In the child: the slave becomes the controlling terminal and the three
// standard descriptors; every other descriptor but the report pipe (fd 3,
// closed by the exec) goes.
[[noreturn]] void RunChild(int slave, int report_fd, char** argv, char** envp) {
  const int report = fcntl(report_fd, F_DUPFD_CLOEXEC, 3);
  if (report < 0) FailInChild(report_fd);
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) FailInChild(report);
  for (int fd = 0; fd <= 2; ++fd) {
    if (slave != fd && dup2(slave, fd) < 0) FailInChild(report);
  }
  if (report != 3 && dup3(report, 3, O_CLOEXEC) < 0) FailInChild(report);
  CloseFrom(4);
  ResetSignals();
  execvpe(argv[0], argv, envp);
  FailInChild(3);
}

// The errno the child reported, or 0 once the exec closed the pipe.
int ReadChildReport(int report_fd) {
  int error = 0;
  ssize_t got;
  do {
    got = read(report_fd, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

int ShellStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  return 128 + WTERMSIG(wait_status);
}

// glibc 2.36's <sys/pidfd.h> lacks the C linkage, so the call is made direct.
int PidFdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Sleeps until `pid` has ended (not reaped) or `limit` has passed.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  UniqueFd pidfd(PidFdOpen(pid));
  if (pidfd.get() >= 0) {
    pollfd wait{pidfd.get(), POLLIN, 0};
    while (true) {
      const int ready = poll(&wait, 1, static_cast<int>(limit.count()));
      if (ready >= 0 || errno != EINTR) return ready > 0;
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    siginfo_t info{};
    if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;  // gone
    if (info.si_pid == pid) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    const timespec step{0, std::chrono::nanoseconds(kWaitStep).count()};
    nanosleep(&step, nullptr);
  }
}

}  // namespace

PtyChild::PtyChild(const ChildSpec& setup) {
  if (setup.argv.empty()) ThrowErrno(EINVAL, "no program to run in the session");
  Pty pty = OpenPty(setup);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) ThrowErrno(errno, "cannot make a pipe");
  UniqueFd report_read(pipe_fds[0]);
  UniqueFd report_write(pipe_fds[1]);
  CStrings argv(setup.argv);
  CStrings envp(setup.env);
  {
    AllSignalsBlocked blocked;
    pid_ = fork();
    if (pid_ == 0) RunChild(pty.slave.get(), report_write.get(), argv.get(), envp.get());
  }
  if (pid_ < 0) ThrowErrno(errno, "cannot start " + setup.argv[0]);
  report_write.Reset();
  pty.slave.Reset();
  if (const int error = ReadChildReport(report_read.get()); error != 0) {
    waitpid(pid_, nullptr, 0);  // it has called _exit already
    ThrowErrno(error, "cannot start " + setup.argv[0]);
  }
  fcntl(pty.master.get(), F_SETFL, fcntl(pty.master.get(), F_GETFL) | O_NONBLOCK);
  master_ = std::move(pty.master);
  exit_fd_ = UniqueFd(PidFdOpen(pid_));
}

PtyChild::~PtyChild() {
  master_.Reset();  // hangs the session up before the wait for it to end
  if (status_) return;
  if (!WaitForExit(pid_, kHangupGrace)) {
    // Still unreaped, so the group id cannot have been reused.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    WaitForExit(pid_, kKillGrace);
  }
  waitpid(pid_, nullptr, WNOHANG);
}

void PtyChild::Resize(int rows, int cols) {
  const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  ioctl(master_.get(), TIOCSWINSZ, &size);
}

bool PtyChild::ShellInForeground() const {
  return !status_ && tcgetpgrp(master_.get()) == pid_;
}

std::optional<int> PtyChild::Reap() {
  if (status_) return status_;
  int wait_status = 0;
  if (waitpid(pid_, &wait_status, WNOHANG) == pid_) status_ = ShellStatus(wait_status);
  return status_;
}

std::optional<int> PtyChild::AwaitStatus(std::chrono::milliseconds limit) {
  if (!status_) WaitForExit(pid_, limit);
  return Reap();
}

namespace {

// Our own user's shell as /etc/passwd gives it. The file is read directly:
// the static program cannot load the name service's modules.
std::optional<std::string> PasswdShell() {
  FILE* file = std::fopen("/etc/passwd", "re");
  if (file == nullptr) return std::nullopt;
  std::optional<std::string> shell;
  char buffer[4096];
  passwd entry{};
  passwd* found = nullptr;
  while (!shell && fgetpwent_r(file, &entry, buffer, sizeof buffer, &found) == 0) {
    if (found->pw_uid == getuid()) shell = found->pw_shell;
  }
  std::fclose(file);
  return shell;
}

}  // namespace

std::string UserShell() {
  const auto executable = [](const char* path) {
    struct stat st {};
    return path != nullptr && path[0] == '/' && stat(path, &st) == 0 && S_ISREG(st.st_mode) &&
           access(path, X_OK) == 0;
  };
  if (const char* shell = getenv("SHELL"); executable(shell)) return shell;
  if (const std::optional<std::string> shell = PasswdShell(); shell && executable(shell->c_str())) {
    return *shell;
  }
  return "/bin/sh";
}

std::vector<std::string> EnvironmentWith(const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*entry);
  }
  env.push_back(prefix + value);
  return env;
}

}  // namespace dialmap
