// The two printer ports. Output always goes to the first entry of the port
// table; swapping the two entries sends it to the second port instead.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace dialmap {

class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  // Exchanges the LPT1 and LPT2 entries; twice restores the table.
  virtual void Swap() = 0;
  // Sends one page, line by line (code page 437, no line ends), to the
  // printer of the first entry.
  virtual Status PrintLines(const std::vector<std::string>& lines) = 0;
};

}  // namespace dialmap
