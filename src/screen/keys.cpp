/*
 * Both waits present the video memory on the display first, so the user sees everything written
 * before the program stops.
 */
#include "screen/keys.h"

namespace dialmap {

Key GetKey(Program& p) {
  p.platform.display.Present(p.video());
  return p.platform.keyboard.NextKey();
}

void Pause(Program& p, int16_t milliseconds) {
  Clock& clock = p.platform.clock;
  const double start = clock.TimeOfDay();
  const double wanted = milliseconds / 1000.0;
  p.platform.display.Present(p.video());
  for (;;) {
    double elapsed = clock.TimeOfDay() - start;
    // Near midnight, a start of 86399.8 and a reading of 0.1 give -86399.7, corrected here to 0.3
    // seconds.
    if (elapsed < 0) elapsed += Clock::kSecondsPerDay;  // midnight passed
    if (elapsed >= wanted) return;
    clock.SleepFor(wanted - elapsed);
  }
}

}  // namespace dialmap
