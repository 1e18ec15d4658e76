// The text mode selection: one question on the output pane, 25, 43 or 50
// rows. The reply is compared as text (blanks around it cut), so "2" is a
// choice and "02" is not. 43 rows need an EGA-class display, 50 rows a
// VGA-class one. A valid choice is saved in the prefix table file and then
// in `rows`; anything else leaves both as they were.
#pragma once

#include <cstdint>

#include "data/program.h"

namespace dialmap {

void ChangeTextMode(Program& p, int16_t& rows);

}  // namespace dialmap
