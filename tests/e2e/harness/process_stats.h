// What the kernel counts for a running process, from /proc/<pid>.
#pragma once

#include <sys/types.h>

#include <optional>

namespace dialmap::e2e {

// CPU time in seconds, the process's own and that of the children it has
// reaped, user and system apart.
struct CpuTimes {
  double user = 0;
  double system = 0;
  double children_user = 0;
  double children_system = 0;
};

// So far; kept by a process that has ended until it is reaped; nullopt
// once it is gone.
std::optional<CpuTimes> CpuTimesOf(pid_t pid);
// User plus system CPU time used so far, in seconds; nullopt once the
// process is gone.
std::optional<double> CpuSeconds(pid_t pid);
// The descriptors it holds open (/proc/<pid>/fd).
std::optional<int> OpenDescriptors(pid_t pid);
// Its resident memory, VmRSS in kB (/proc/<pid>/status).
std::optional<long> ResidentKilobytes(pid_t pid);

}  // namespace dialmap::e2e
