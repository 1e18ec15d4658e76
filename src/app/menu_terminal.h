// The menu, and the resident copy that pops it up, draw a full screen: a
// terminal that cannot place its cursor (TERM=dumb) cannot show them.
// Query words still work there, as plain text.
#pragma once

#include "app/back_end.h"
#include "data/program.h"

namespace dialmap {

// False, after one line on standard error saying that the menu needs a
// cursor-addressable terminal, when `back_end` draws on such a terminal.
bool MenuTerminalReady(Program& p, const BackEnd& back_end);

}  // namespace dialmap
