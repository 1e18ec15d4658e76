// A clock that moves only when the program sleeps, for tests.
#pragma once

#include <cmath>

#include "platform/clock.h"

namespace dialmap {

class FakeClock : public Clock {
 public:
  explicit FakeClock(double time_of_day = 12 * 3600.0) : now_(time_of_day) {}

  double TimeOfDay() const override { return now_; }
  void SleepFor(double seconds) override {
    slept_ += seconds;
    now_ = std::fmod(now_ + seconds, kSecondsPerDay);
  }

  double slept() const { return slept_; }

 private:
  double now_;
  double slept_ = 0;
};

}  // namespace dialmap
