/*
 * Converts the wall clock to local seconds, so 01:02:03.5 gives 3600 + 120 + 3.5 = 3723.5, and
 * sleeps through signals.
 */
#include "platform/system/system_clock.h"

#include <time.h>

#include <cerrno>
#include <cmath>

namespace dialmap {

double SystemClock::TimeOfDay() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

void SystemClock::SleepFor(double seconds) {
  // The negated test also turns away NaN.
  if (!(seconds > 0)) return;
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(std::floor(seconds));
  wait.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
  // nanosleep stores the time left in wait, so an interrupted sleep resumes with the remainder.
  while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
  }
}

}  // namespace dialmap
