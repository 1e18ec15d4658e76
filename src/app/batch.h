// The batch run: every query word of the command line answered in turn,
// then the end-of-page prompt, and the screen given back.
#pragma once

#include "data/program.h"

namespace dialmap {

[[noreturn]] void RunBatch(Program& p);

}  // namespace dialmap
