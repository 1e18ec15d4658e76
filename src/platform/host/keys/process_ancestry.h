// Whether a process is one of ours' ancestors: the terminal we run in is
// the process that started the shell that started us, or its parent, and
// so on. The walk is a pure function over a parent lookup; the lookup of
// the running system reads /proc/<pid>/stat.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string_view>

namespace dialmap {

// The parent of a process; nullopt when it cannot be told (gone, or not
// visible from here).
using ParentLookup = std::function<std::optional<pid_t>(pid_t)>;

// True when `ancestor` is the parent of `pid`, its parent's parent, and so
// on up to the first process. A process is not its own ancestor.
bool IsAncestor(pid_t ancestor, pid_t pid, const ParentLookup& parent_of);

// The parent's pid from the text of /proc/<pid>/stat: "pid (name) state
// ppid ...", where the name may hold blanks and parentheses of its own.
std::optional<pid_t> ParentFromStat(std::string_view stat);

// The running system's lookup.
std::optional<pid_t> ReadParent(pid_t pid);

}  // namespace dialmap
