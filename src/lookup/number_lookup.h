// Where a telephone number or prefix rings: its city, area code and call
// zone, one result line per area code that is asked about.
#pragma once

#include <string>

#include "data/program.h"

namespace dialmap {

// Answers every word of `line` (left trimmed, runs of blanks collapsed).
void LookUpNumber(Program& p, std::string& line);

}  // namespace dialmap
