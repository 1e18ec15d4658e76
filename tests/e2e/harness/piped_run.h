// A program run as a shell script runs it: standard input from a string,
// standard output and standard error each read from a pipe of its own (or
// standard output closed, or /dev/full), to the end. The wait is bounded:
// a program still running after it is killed, and the test fails.
// PipedCoProcess runs it as a co-process instead: the test writes to its
// standard input while it runs and reads its answers as they come.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/pty_spawn.h"

namespace dialmap::e2e {

enum class StandardOutput { kPipe, kClosed, kFull };

struct PipedOptions {
  std::string binary = {};
  std::vector<std::string> args = {};
  std::string working_dir = {};
  EnvironmentChanges env = {};  // applied after the defaults of ChildEnvironment
  std::string input = {};
  StandardOutput output = StandardOutput::kPipe;
  std::chrono::milliseconds limit = std::chrono::seconds(20);  // for the whole run
};

struct PipedResult {
  std::string out;
  std::string err;
  ExitStatus status;
};

// Throws std::runtime_error when the program cannot be run or does not end.
PipedResult RunPiped(const PipedOptions& options);

class PipedCoProcess {
 public:
  // `options.input` and `options.output` are not used: standard input
  // and output are the test's pipes. Throws when it cannot be run.
  explicit PipedCoProcess(const PipedOptions& options);
  ~PipedCoProcess();  // kills it when it still runs
  PipedCoProcess(const PipedCoProcess&) = delete;
  PipedCoProcess& operator=(const PipedCoProcess&) = delete;

  // False when it no longer reads (a SIGPIPE is held back meanwhile).
  bool Write(std::string_view bytes);
  // What its standard output gives, until `size` bytes have come, the
  // output ends or `limit` has passed.
  std::string Read(size_t size, std::chrono::milliseconds limit);
  // Closes its standard input and waits, within `options.limit`, for its
  // end; the rest of its output and its standard error come with it.
  PipedResult Finish();

 private:
  PipedOptions options_;
  int in_ = -1;   // the write end of its standard input
  int out_ = -1;  // the read end of its standard output
  int err_ = -1;
  pid_t pid_ = -1;
};

}  // namespace dialmap::e2e
