// The session child: the user's shell on the slave side of a new
// pseudo-terminal, in a session of its own with the pty as its controlling
// terminal, started with the real terminal's modes and size. The host
// keeps the master (non-blocking, close-on-exec); closing it hangs the
// session up, as closing a terminal window does.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/util/unique_fd.h"

namespace dialmap {

struct ChildSpec {
  std::vector<std::string> argv;  // argv[0] is the program run
  std::vector<std::string> env;   // the whole environment, "NAME=value"
  std::optional<termios> modes;   // nullopt: the pty's defaults
  int rows = 25;
  int cols = 80;
};

class PtyChild {
 public:
  // Throws std::system_error when the pty cannot be made or the program
  // cannot be started (the reason of a failed exec included).
  explicit PtyChild(const ChildSpec& setup);
  // Hangs the session up and reaps the shell (SIGKILL after a short grace).
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  int master() const { return master_.get(); }
  pid_t pid() const { return pid_; }
  // Readable once the shell has ended, whoever still holds the pty (a job
  // it left running); -1 on kernels without process descriptors (before
  // 5.3), where only the pty's hang-up tells.
  int exit_fd() const { return exit_fd_.get(); }
  void Resize(int rows, int cols);
  // Nothing started later holds the terminal: the shell's process group
  // is the pty's foreground group.
  bool ShellInForeground() const;
  // Non-blocking: once the shell has ended, its status as a shell gives it
  // ($?: the exit code, 128 + the signal).
  std::optional<int> Reap();
  // The same, once the shell has ended or `limit` has passed.
  std::optional<int> AwaitStatus(std::chrono::milliseconds limit);

 private:
  UniqueFd master_;
  pid_t pid_ = -1;
  UniqueFd exit_fd_;
  std::optional<int> status_;
};

// $SHELL when it names an executable file, else the user's shell from the
// password database, else /bin/sh.
std::string UserShell();

// The process's environment with NAME=value set (replaced if present).
std::vector<std::string> EnvironmentWith(const std::string& name, const std::string& value);

}  // namespace dialmap
