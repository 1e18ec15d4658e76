/*
 * Compares two termios values, flag words first and then control characters, and returns a gtest
 * result that carries the differing values or index.
 */
#include "e2e/harness/termios_compare.h"

namespace dialmap::e2e {

::testing::AssertionResult SameTermios(const termios& now, const termios& before) {
  if (now.c_iflag != before.c_iflag || now.c_oflag != before.c_oflag ||
      now.c_cflag != before.c_cflag || now.c_lflag != before.c_lflag) {
    return ::testing::AssertionFailure()
           << std::hex << "iflag " << now.c_iflag << " oflag " << now.c_oflag << " lflag "
           << now.c_lflag << ", before: iflag " << before.c_iflag << " oflag " << before.c_oflag
           << " lflag " << before.c_lflag;
  }
  // Stops at the first differing character, so a failure gives one index even when several differ.
  for (int i = 0; i < NCCS; ++i) {
    if (now.c_cc[i] != before.c_cc[i]) return ::testing::AssertionFailure() << "c_cc[" << i << "]";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace dialmap::e2e
