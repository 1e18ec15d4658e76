// Running processes as the kernel shows them: found by their command
// line, their memory (/proc/<pid>/smaps_rollup: resident, RSS, and
// proportional, PSS, each shared page divided among those that map it).
#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

namespace dialmap::bench {

struct Memory {
  long rss_kb = 0;
  long pss_kb = 0;
  Memory& operator+=(const Memory& other);
};

// Zero for a process that is gone.
Memory MemoryOf(pid_t pid);
// The processes whose command line holds `text`.
std::vector<pid_t> ProcessesNaming(std::string_view text);

}  // namespace dialmap::bench
