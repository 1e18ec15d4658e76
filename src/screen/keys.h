// Waiting for the user: the screen is brought up to date, then the
// program sleeps until a key arrives or the time has passed.
#pragma once

#include <cstdint>

#include "data/program.h"
#include "platform/key_codes.h"

namespace dialmap {

Key GetKey(Program& p);

// Returns after `milliseconds` of elapsed time, also across midnight.
void Pause(Program& p, int16_t milliseconds);

}  // namespace dialmap
