// Start-up: the program-wide values, the check that both data files are
// in the current directory, the display settings, and the choice of the
// road (batch queries, the main menu, or resident mode).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/program.h"

namespace dialmap {

enum class Road { kBatch, kMenu, kResident };

// The command-line tail as the program sees it: the arguments, which
// arrive in UTF-8, in code page 437 and joined by single blanks.
std::string CommandTail(int argc, const char* const* argv);

// Leading blanks removed, upper-cased.
std::string NormalizeCommandLine(std::string_view tail);

Road ChooseRoad(std::string_view command_line);

// The current directory with a trailing "/", or nullopt (errno set).
std::optional<std::string> CurrentDirectory();

// Sets the data directory and the two file paths. When a file is missing,
// writes its message to standard error and returns false; the city table
// file is checked first.
bool CheckDataFiles(Program& p, const std::string& directory);

// Everything before the road: home city, command line, data files,
// settings. False when the program should end here.
bool StartUp(Program& p, std::string_view tail, const std::string& directory);

}  // namespace dialmap
