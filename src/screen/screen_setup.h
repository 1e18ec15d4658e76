// Taking over the screen and giving it back. The screen that was there
// before (the shell's, or an interrupted program's) is kept as 80 x 25
// cells and the cursor position, and put back when a run ends.
#pragma once

#include "data/program.h"

namespace dialmap {

// Thrown by FinishRun to end a run; the road catches it, so destructors
// restore the terminal on the way out. The resident road catches it to go
// back to sleep instead.
struct RunFinished {};

void SaveScreen(Program& p);
// 80 x 25 text mode, the saved cells and the saved cursor position.
void RestoreScreen(Program& p);

// Saves the screen, sets 80 columns by the screen rows setting, bright
// backgrounds, and the pane position 1, 1. The screen is not cleared.
void PrepareScreen(Program& p);

// Back to 80 x 25 with the saved screen.
void EndScreen(Program& p);

// EndScreen, then FinishRun.
[[noreturn]] void ExitProgram(Program& p);

// The last step of every run: the program ends, or, resident, sleeps again.
[[noreturn]] void FinishRun(Program& p);

}  // namespace dialmap
