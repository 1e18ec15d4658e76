/*
 * Decides from two answers of the back end whether the menu can be drawn, and writes the refusal
 * itself, so the caller only has to end.
 */
#include "app/menu_terminal.h"

#include <cstdlib>
#include <string>

namespace dialmap {

bool MenuTerminalReady(Program& p, const BackEnd& back_end) {
  if (back_end.screen_elsewhere()) {
    p.platform.console.WriteErrorLine("dialmap: the menu cannot be shown: standard output is not a terminal");
    return false;
  }
  if (!back_end.dumb_terminal()) return true;
  // TERM may be unset, and a string cannot be built from a null pointer, so null is shown as
  // empty.
  const char* term = std::getenv("TERM");
  p.platform.console.WriteErrorLine(std::string("dialmap: the menu needs a cursor-addressable terminal; TERM=") +
                                    (term != nullptr ? term : "") + " cannot place the cursor");
  return false;
}

}  // namespace dialmap
