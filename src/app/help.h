// The two questions answered before anything else, when either is the
// whole command line: --help and --version, in lower case as GNU tools
// spell them. Any other spelling (--HELP, -h, /?) stays a query word.
#pragma once

#include <optional>
#include <string>

namespace dialmap {

// The text to print for the command line, or nullopt when it is not one
// of the two questions.
std::optional<std::string> InformationRequested(int argc, const char* const* argv);

// The help names the installed sample directory `sample_directory`.
std::string HelpText(const std::string& sample_directory);

// "dialmap 4.0" and, on a second line, the version of this build.
std::string VersionText();

}  // namespace dialmap
