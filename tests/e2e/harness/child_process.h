// Programs the real-terminal tests start beside the one under test: an X
// server, a terminal, the X key tool, kitty's remote control. A program in
// the background is ended (SIGTERM, then SIGKILL after a grace) when its
// owner goes; a short command is run to its end within a time limit, its
// standard output kept. Every wait sleeps in poll().
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dialmap::e2e {

struct ProcessOptions {
  std::vector<std::string> argv = {};  // argv[0] is looked up on PATH
  // Changes to the test's environment; nullopt removes a variable.
  std::map<std::string, std::optional<std::string>> env = {};
  std::string working_dir = {};  // empty: the test's own
  // Descriptors given to the program: {fd in the test, fd in the program}.
  std::vector<std::pair<int, int>> fds = {};
};

class BackgroundProcess {
 public:
  // Throws std::runtime_error when the program cannot be started.
  explicit BackgroundProcess(const ProcessOptions& options);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // Ends it and waits (bounded); idempotent.
  void Stop();

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool reaped_ = false;
};

struct CommandResult {
  int status = -1;  // the exit code; -1 when it did not end in time or was killed
  std::string out;
};

// Its standard error goes to /dev/null.
CommandResult RunCommand(const ProcessOptions& options,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// The program's path on PATH, nullopt when it is not installed.
std::optional<std::string> FindProgram(const std::string& name);

}  // namespace dialmap::e2e
