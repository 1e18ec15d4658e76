// Two terminals showing the same thing: every cell (characters, width,
// attributes, colours as they look: an indexed colour equals the RGB one
// it stands for, the default colours only themselves), the cursor (place,
// visibility, shape), the screen buffer shown, the pen in force and the
// modes (terminal_modes.h). The tool of the restore tests: the session's
// terminal against a reference fed only the child's own output.
#pragma once

#include <gtest/gtest.h>

#include "e2e/harness/terminal_emulator.h"

namespace dialmap::e2e {

// The failure lists the first differences and both screens.
::testing::AssertionResult SameScreen(const TerminalEmulator& actual,
                                      const TerminalEmulator& expected);

}  // namespace dialmap::e2e
