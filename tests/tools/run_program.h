// Running a program as a shell pipeline would: bytes on its standard input,
// its standard output and error collected, its exit status. Standard
// output can also be left closed or sent to a file such as /dev/full.
#pragma once

#include <string>
#include <vector>

namespace dialmap::testing {

struct ProgramRun {
  int status = -1;  // the exit code; 128 + n when killed by signal n
  std::string out;
  std::string err;
};

struct ProgramOptions {
  std::string input = {};
  std::string directory = {};  // empty: the test's own
  bool close_stdout = false;
  std::string stdout_path = {};  // instead of collecting it
};

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const ProgramOptions& options = {});

}  // namespace dialmap::testing
