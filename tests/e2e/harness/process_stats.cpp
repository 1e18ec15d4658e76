/*
 * Parses files under /proc afresh on each call, so two calls can be compared to see what a process
 * used in between. A file that cannot be read gives nullopt rather than an exception.
 */
#include "e2e/harness/process_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace dialmap::e2e {

std::optional<CpuTimes> CpuTimesOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name, field 2, is in parentheses and may hold blanks.
  const size_t name_end = stat.rfind(')');
  // An unreadable file leaves the string empty, so a process that is gone ends here.
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(name_end + 1));
  // Fields 3 (state) to 13 come before utime, stime, cutime and cstime (14-17).
  std::string skipped;
  for (int field = 3; field <= 13; ++field) fields >> skipped;
  long long ticks[4] = {};
  for (long long& tick : ticks) {
    if (!(fields >> tick)) return std::nullopt;
  }
  // The kernel reports clock ticks: at 100 per second, 250 ticks are 2.5 s.
  const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  return CpuTimes{ticks[0] / hz, ticks[1] / hz, ticks[2] / hz, ticks[3] / hz};
}

std::optional<double> CpuSeconds(pid_t pid) {
  const std::optional<CpuTimes> times = CpuTimesOf(pid);
  if (!times) return std::nullopt;
  return times->user + times->system;
}

std::optional<int> OpenDescriptors(pid_t pid) {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
  if (error) return std::nullopt;
  int count = 0;
  // The iterator leaves out "." and "..", so each entry is one descriptor.
  for (auto entry = begin(entries); entry != end(entries); entry.increment(error)) ++count;
  return count;
}

std::optional<long> ResidentKilobytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    // stol skips the blanks before the number and stops at " kB". A process that has ended but is
    // not yet reaped has no such line, hence nullopt.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

}  // namespace dialmap::e2e
