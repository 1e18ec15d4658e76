// The prefix code editor: a conversation on the output pane that reassigns
// one prefix of one served area code to another city, or marks it
// unassigned ("NONE"), by rewriting the one byte of its prefix entry. Each
// pass asks for the area code, the prefix and the new city, shows the
// current city, writes the byte and confirms; then it offers another pass.
// A bad answer is reported and ends the editor; an empty answer ends it
// silently. Nothing else in either data file is ever written.
#pragma once

#include "data/program.h"

namespace dialmap {

void EditPrefixCodes(Program& p);

}  // namespace dialmap
