// The program's main menu as a terminal shows it.
#pragma once

#include <gtest/gtest.h>

#include "e2e/harness/pty_session.h"
#include "e2e/harness/terminal_emulator.h"

namespace dialmap::e2e {

// The menu's whole picture has come: a first frame is drawn row by row
// over a cleared screen, the backdrop's bottom-right cell (row `rows`,
// column 80) last, so the items are up and that cell drawn.
bool MenuDrawnWhole(const TerminalEmulator& t, int rows = 25);

::testing::AssertionResult WaitForWholeMenu(PtySession& session);

}  // namespace dialmap::e2e
