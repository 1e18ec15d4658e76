// What the kernel counts for a running process, from /proc/<pid>.
#pragma once

#include <sys/types.h>

#include <optional>

namespace dialmap::e2e {

// User plus system CPU time used so far, in seconds; nullopt once the
// process is gone.
std::optional<double> CpuSeconds(pid_t pid);
// The descriptors it holds open (/proc/<pid>/fd).
std::optional<int> OpenDescriptors(pid_t pid);
// Its resident memory, VmRSS in kB (/proc/<pid>/status).
std::optional<long> ResidentKilobytes(pid_t pid);

}  // namespace dialmap::e2e
