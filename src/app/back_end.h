// The platform the program runs on, chosen once at start: the terminal
// when standard output is one, otherwise the pipe back end (pages written
// out as text, keys read from standard input).
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace dialmap {

class BackEnd {
 public:
  virtual ~BackEnd() = default;
  virtual Platform& platform() = 0;
  // Standard output is a terminal that cannot place its cursor (TERM=dumb):
  // pages come out as text, and the menu cannot be shown.
  virtual bool dumb_terminal() const { return false; }
  // Standard input is a terminal but standard output is not: a menu would
  // be drawn where nobody sees it, for keys that cannot answer it.
  virtual bool screen_elsewhere() const { return false; }
};

// `data_directory` ends with "/"; the second printer's default file lies
// there.
std::unique_ptr<BackEnd> MakeBackEnd(const std::string& data_directory);

// The resident road's platform: the session host on the terminal of
// standard input and output, whatever they are (the host refuses what it
// cannot serve).
std::unique_ptr<BackEnd> MakeResidentBackEnd(const std::string& data_directory);

}  // namespace dialmap
