// How a signal ends a run on the terminal. SIGINT, SIGTERM and SIGHUP are
// caught while the terminal is ours; the next Present or key wait throws
// TerminalSignal, so that destructors give the terminal back on the way
// out. Whoever catches it lets the TerminalScreen be destroyed first and
// then calls EndWithSignal, so the process ends as the signal would have
// ended it (the shell sees "killed by SIGINT", not an exit status).
#pragma once

namespace dialmap {

struct TerminalSignal {
  int signal;
};

// Raises `signal` with its default action; does not return.
[[noreturn]] void EndWithSignal(int signal);

}  // namespace dialmap
