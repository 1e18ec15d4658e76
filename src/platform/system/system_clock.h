// The real time of day (local, seconds since midnight) and real sleeping.
#pragma once

#include "platform/clock.h"

namespace dialmap {

class SystemClock : public Clock {
 public:
  double TimeOfDay() const override;
  void SleepFor(double seconds) override;
};

}  // namespace dialmap
