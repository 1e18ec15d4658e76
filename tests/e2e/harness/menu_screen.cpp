/*
 * Takes the menu as drawn once the exit item's text and a bottom-right cell other than a space are
 * both there.
 */
#include "e2e/harness/menu_screen.h"

namespace dialmap::e2e {

bool MenuDrawnWhole(const TerminalEmulator& t, int rows) {
  return t.Contains("9) Exit to DOS") && t.TextAt(rows, 80, 1) != " ";
}

::testing::AssertionResult WaitForWholeMenu(PtySession& session) {
  return session.WaitFor([](const TerminalEmulator& t) { return MenuDrawnWhole(t); },
                         "the whole menu");
}

}  // namespace dialmap::e2e
