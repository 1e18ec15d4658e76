// dialmap-data query [--format csv|jsonl] [--data DIR] [WORD ...]: the
// lookups' answers as records, for programs. The data files (of DIR, or
// where dialmap would find them) are read once, at the start, checked as
// dump checks them, and answered from memory: edits made while it runs
// are not seen. Words on the command line are
// joined and split as the batch run splits its command line; without
// words every line of standard input is split as a typed line is.
#pragma once

#include <string>
#include <vector>

namespace dialmap {

// Everything after "query"; returns the exit status (0, 1 for a failure
// to read the data, read the input or write the output, 2 for usage).
int RunQueryCommand(const std::vector<std::string>& args);

}  // namespace dialmap
