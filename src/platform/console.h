// Plain console output before the screen is set up: the resident banners
// on standard output, and on standard error the complaints that end a run
// or that nobody would see on the screen (a missing data file, a printer
// fault while the pages go to a pipe). Text is code page 437.
#pragma once

#include <string>
#include <string_view>

namespace dialmap {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void WriteError(std::string_view text) = 0;
  // One write per line, so that lines of two writers never mix.
  void WriteLine(std::string_view text) { Write(std::string(text) + "\n"); }
  void WriteErrorLine(std::string_view text) { WriteError(std::string(text) + "\n"); }
};

}  // namespace dialmap
