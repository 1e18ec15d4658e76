// A fault found in a source or data file, named by file and line so that
// the user can go straight to it.
#pragma once

#include <string>
#include <string_view>

namespace dialmap {

struct SourceError {
  std::string file;  // "cities.csv", "dialmap.dat", ...
  int line = 0;      // 0: the file as a whole
  std::string message;
};

// "cities.csv:12: message", or "cities.csv: message" for line 0; the
// file name is put behind `directory` when one is given.
std::string Describe(const SourceError& error, std::string_view directory = {});

}  // namespace dialmap
