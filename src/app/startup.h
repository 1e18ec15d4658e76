// Start-up: the program-wide values, the check that both data files are
// in the data directory and can be read, the display settings, and the
// choice of the road (batch queries, the main menu, or resident mode).
#pragma once

#include <string>
#include <string_view>

#include "data/data_directory.h"
#include "data/program.h"

namespace dialmap {

enum class Road { kBatch, kMenu, kResident };

// The command-line tail as the program sees it: the arguments, which
// arrive in UTF-8, in code page 437 and joined by single blanks.
std::string CommandTail(int argc, const char* const* argv);

// Leading blanks removed, upper-cased.
std::string NormalizeCommandLine(std::string_view tail);

Road ChooseRoad(std::string_view command_line);

// Sets the data directory and the two file paths. False, with a message on
// standard error, when a file is missing (its message, then the place
// looked in), is no regular file (its message, then what it is) or cannot
// be read (the file and the reason); the city table file is checked first.
bool CheckDataFiles(Program& p, const DataDirectory& directory);

// Everything before the road: home city, command line, data files,
// settings. False when the program should end here.
bool StartUp(Program& p, std::string_view tail, const DataDirectory& directory);

}  // namespace dialmap
