// The process group of a command the program is waiting for (a print
// job, in a group of its own), registered so that a handler that ends the
// process on a signal ends the group too, where no destructor runs: else
// the command lives on, out of reach of the terminal's hang-up. One at a
// time, as the program waits for one command at a time.
#pragma once

#include <sys/types.h>

namespace dialmap {

class LeftoverGroup {
 public:
  explicit LeftoverGroup(pid_t group);
  ~LeftoverGroup();
  LeftoverGroup(const LeftoverGroup&) = delete;
  LeftoverGroup& operator=(const LeftoverGroup&) = delete;
};

// Asks the group registered, if any, to end (SIGTERM, then SIGCONT for
// one that is stopped). Only kill(): for a signal's handler.
void EndLeftoverGroup();

}  // namespace dialmap
