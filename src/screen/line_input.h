// The program's only text entry: a prompt on the pane, then one typed line
// with echo in the highlight colour, Backspace (across row ends), Enter and
// Esc. Extended keys are ignored; control characters are taken in.
#pragma once

#include <string>
#include <string_view>

#include "data/program.h"

namespace dialmap {

// The typed text; the empty text after Esc or Enter on an empty line.
std::string ReadLine(Program& p, std::string_view prompt);

}  // namespace dialmap
