// The three roads of a run, and how each one ends.
#pragma once

#include "app/back_end.h"
#include "data/program.h"

namespace dialmap {

// Runs the road of the command line; returns the exit status (1 for a
// batch run that met a data file it could not read).
int RunRoad(Program& p, BackEnd& back_end);

}  // namespace dialmap
