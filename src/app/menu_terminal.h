// The menu, and the resident copy that pops it up, draw a full screen: a
// terminal that cannot place its cursor (TERM=dumb) cannot show them, nor
// can a file or a pipe when the keys would come from the terminal. Query
// words still work there, as plain text.
#pragma once

#include "app/back_end.h"
#include "data/program.h"

namespace dialmap {

// False, after one line on standard error saying why, when `back_end`
// cannot show the menu.
bool MenuTerminalReady(Program& p, const BackEnd& back_end);

}  // namespace dialmap
