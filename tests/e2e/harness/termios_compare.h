// Terminal modes compared whole: what a program leaves behind against what
// the terminal had before it started.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

namespace dialmap::e2e {

// The flags and the control characters; the failure names what differs.
::testing::AssertionResult SameTermios(const termios& now, const termios& before);

}  // namespace dialmap::e2e
