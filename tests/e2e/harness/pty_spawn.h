// Starting a program on the slave side of a new pseudo-terminal, as a shell
// would: its own session with the pty as controlling terminal, default
// signal handling, the requested environment and directory, no core files.
// The test's ends of the pty (master and a slave descriptor) are
// close-on-exec, so a second session never inherits them.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dialmap::e2e {

// Changes to the test's environment; nullopt removes a variable.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// The test's environment with `changes` applied; "NAME=value" each.
std::vector<std::string> ApplyEnvironment(const EnvironmentChanges& changes);

// The XDG_DATA_HOME of a program a test starts: a place that does not
// exist, so that no data files of the machine's user are ever found.
constexpr const char* kTestDataHome = "/nonexistent/dialmap-test-data";

// What a program started by a test sees: the test's environment with the
// defaults TERM=xterm-256color and LANG=C.UTF-8 (LC_ALL, LC_CTYPE, LINES
// and COLUMNS removed, so that the character set and the terminal's size
// are the test's choice; DIALMAP_DATA removed and XDG_DATA_HOME
// kTestDataHome, so that the data files are the test's), then `env`
// applied.
std::vector<std::string> ChildEnvironment(const EnvironmentChanges& env);

// The null-terminated array of pointers into `strings` that execve takes.
std::vector<char*> Pointers(std::vector<std::string>& strings);

// A descriptor readable once the process has ended (pidfd_open), -1 on
// failure. glibc 2.36 declares pidfd_open without C linkage; the system
// call is the same everywhere.
int PidFdOpen(pid_t pid);

struct SessionOptions {
  std::string binary = {};
  std::vector<std::string> args = {};
  std::string working_dir = {};  // empty: the test's own
  // Applied after the defaults of ChildEnvironment.
  EnvironmentChanges env = {};
  int rows = 25;
  int cols = 80;
  // Standard descriptors (0, 1, 2) the program starts with closed, as a
  // shell's "<&-" leaves them.
  std::vector<int> closed = {};
  // Shown on the terminal before the program starts, as a shell would have
  // left it (the emulator is fed these bytes directly).
  std::string screen_before = {};
};

struct ExitStatus {
  bool signaled = false;
  int code = 0;  // the exit code, or the signal number when signaled

  static ExitStatus Exited(int code) { return ExitStatus{false, code}; }
  static ExitStatus KilledBy(int signal) { return ExitStatus{true, signal}; }
  bool operator==(const ExitStatus&) const = default;
};
void PrintTo(const ExitStatus& status, std::ostream* out);


struct SpawnedChild {
  pid_t pid = -1;
  int master = -1;  // non-blocking
  int slave = -1;
  int pidfd = -1;   // readable once the child has ended
  termios modes{};  // the pty's settings before the program could change them
};

// Throws std::runtime_error when the pty cannot be made or the program
// cannot be run (the reason from the child's failed execve included).
SpawnedChild SpawnInPty(const SessionOptions& options);

}  // namespace dialmap::e2e
