// The three roads of a run, and how each one ends.
#pragma once

#include "app/back_end.h"
#include "data/program.h"

namespace dialmap {

// Runs the road of the command line; returns the exit status.
int RunRoad(Program& p, BackEnd& back_end);

}  // namespace dialmap
