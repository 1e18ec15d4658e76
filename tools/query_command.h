// dialmap-data query: the lookups' answers as records, for programs. The
// data files (of the directory given, or where dialmap would find them)
// are read once, at the start, and answered from memory as the lookups
// answer from the files (a short file reads as zeros past its end, bytes
// with no meaning are not looked at): edits made while it runs are not
// seen. Words on the command line are joined and split as the batch run
// splits its command line; without words every line of standard input is
// split as a typed line is, and the answers so far are written out
// whenever the next read would wait.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialmap {

constexpr std::string_view kQuerySynopsis =
    "dialmap-data query [--format csv|jsonl] [--no-header] [--data <data-dir>] [WORD ...]";

// Everything after "query"; returns the exit status (0, 1 for a failure
// to read the data, read the input or write the output, 2 for usage).
int RunQueryCommand(const std::vector<std::string>& args);

}  // namespace dialmap
