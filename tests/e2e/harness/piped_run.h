// A program run as a shell script runs it: standard input from a string,
// standard output and standard error each read from a pipe of its own (or
// standard output closed, or /dev/full), to the end. The wait is bounded:
// a program still running after it is killed, and the test fails.
#pragma once

#include <chrono>
#include <string>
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

}  // namespace dialmap::e2e
