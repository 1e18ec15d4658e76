// The time of day, in seconds since midnight (it wraps at 86400), and a
// way to let time pass without spinning.
#pragma once

namespace dialmap {

class Clock {
 public:
  static constexpr double kSecondsPerDay = 86400.0;

  virtual ~Clock() = default;
  virtual double TimeOfDay() const = 0;
  virtual void SleepFor(double seconds) = 0;
};

}  // namespace dialmap
