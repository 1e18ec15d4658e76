// The batch run: every query word of the command line answered in turn,
// then the end-of-page prompt, and the screen given back. It returns
// instead of ending through FinishRun: a one-shot run that throws pages
// in the unwinder and its tables for nothing.
#pragma once

#include "data/program.h"

namespace dialmap {

void RunBatch(Program& p);

}  // namespace dialmap
