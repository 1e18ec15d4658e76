/*
 * Launches a program on a new pseudo-terminal and reports at once whether it could be run.
 * SpawnInPty lays out the argument and environment arrays before it forks, leaving RunChild
 * nothing to allocate. The two processes share a close-on-exec pipe: an errno arrives on it when
 * the child fails, and end of file without data means the program is running. Only after that
 * answer does the parent open the pidfd and make the master non-blocking.
 */
#include "e2e/harness/pty_spawn.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>

extern char** environ;

namespace dialmap::e2e {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void SetCloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// Between fork and execve: async-signal-safe calls only. A failure is
// reported as its errno on `report` (close-on-exec, so success closes it).
[[noreturn]] void RunChild(int slave, int report, const char* dir, const std::vector<int>& closed,
                           char** argv, char** envp) {
  // Ignored signals and the blocked mask survive execve, so both are reset here. The call just
  // fails for SIGKILL and SIGSTOP, and the loop goes on.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};  // a test that ends it with SIGQUIT leaves no core file
  setrlimit(RLIMIT_CORE, &no_core);
  int error = 0;
  // login_tty has to come before the closing loop, since it puts the slave on descriptors 0, 1 and
  // 2 and would reopen what the loop had closed.
  if (login_tty(slave) != 0 || (dir[0] != '\0' && chdir(dir) != 0)) {
    error = errno;
  } else {
    for (int fd : closed) close(fd);
    execve(argv[0], argv, envp);
    error = errno;
  }
  (void)!write(report, &error, sizeof error);
  // _exit and not exit, so that the test's exit handlers and buffered output, copied by fork, do
  // not run or appear a second time.
  _exit(127);
}

// The child's execve error, or 0 once it has run the program.
int ReadLaunchReport(int report) {
  int error = 0;
  ssize_t n;
  do {
    n = read(report, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(report);
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

std::vector<std::string> ApplyEnvironment(const EnvironmentChanges& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // An inherited variable named in `changes` is dropped even when it gets a new value, so the
    // loop below cannot create a duplicate: TERM=xterm inherited and TERM changed to
    // xterm-256color leave only the second.
    if (!changes.contains(std::string(text.substr(0, text.find('='))))) result.emplace_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

std::vector<std::string> ChildEnvironment(const EnvironmentChanges& env) {
  EnvironmentChanges changes = {
      {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt},
      {"LC_CTYPE", std::nullopt}, {"LINES", std::nullopt}, {"COLUMNS", std::nullopt},
      {"DIALMAP_DATA", std::nullopt}, {"XDG_DATA_HOME", kTestDataHome},
  };
  for (const auto& [name, value] : env) changes[name] = value;
  return ApplyEnvironment(changes);
}

// The pointers refer to the strings' own buffers, so `strings` must stay alive and unchanged until
// execve has used them.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

int PidFdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

void PrintTo(const ExitStatus& status, std::ostream* out) {
  if (status.signaled) {
    *out << "killed by signal " << status.code << " (" << strsignal(status.code) << ")";
  } else {
    *out << "exit code " << status.code;
  }
}

SpawnedChild SpawnInPty(const SessionOptions& options) {
  std::vector<std::string> args = {options.binary};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env = ChildEnvironment(options.env);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  SpawnedChild child;
  winsize size{static_cast<unsigned short>(options.rows), static_cast<unsigned short>(options.cols),
               0, 0};
  if (openpty(&child.master, &child.slave, nullptr, nullptr, &size) != 0) Fail("openpty");
  SetCloseOnExec(child.master);
  SetCloseOnExec(child.slave);
  if (tcgetattr(child.slave, &child.modes) != 0) Fail("tcgetattr");
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) Fail("pipe2");

  child.pid = fork();
  if (child.pid < 0) Fail("fork");
  if (child.pid == 0) {
    RunChild(child.slave, report[1], options.working_dir.c_str(), options.closed, argv.data(),
             envp.data());
  }
  // The parent's copy of the write end must go first: while it is open, a successful execve would
  // bring no end of file and the read would block forever.
  close(report[1]);
  if (const int error = ReadLaunchReport(report[0]); error != 0) {
    waitpid(child.pid, nullptr, 0);
    close(child.master);
    close(child.slave);
    // waitpid and close may overwrite errno, so the child's error is put back for Fail to
    // describe.
    errno = error;
    Fail("cannot run " + options.binary + " in \"" + options.working_dir + "\"");
  }
  child.pidfd = PidFdOpen(child.pid);
  if (child.pidfd < 0) Fail("pidfd_open");
  fcntl(child.master, F_SETFL, fcntl(child.master, F_GETFL) | O_NONBLOCK);
  return child;
}

}  // namespace dialmap::e2e
