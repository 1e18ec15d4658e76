// The main menu: the interactive face of the program. Each pass computes
// the menu attributes from the display settings, sets the text mode from
// the screen rows setting, draws the menu and runs one item; so colours and
// rows changed by an item take effect at the next pass. The menu ends only
// through ExitProgram (item 9 or Esc), which throws RunFinished.
#pragma once

#include "data/program.h"

namespace dialmap {

[[noreturn]] void MainMenu(Program& p);

// One pass's drawing: the attributes from the settings, the text mode, the
// whole menu screen with the bar on item 1, the cursor hidden.
void ShowMainMenu(Program& p);

// Moves the bar with digits (150 ms pause) and the Up and Down arrows, and
// returns once Enter or a digit has run one of the items 1 to 7.
void MenuChoice(Program& p);

}  // namespace dialmap
