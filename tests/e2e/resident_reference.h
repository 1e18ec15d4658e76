// The restore tests' yardstick: a terminal that sees only what the child
// writes (and what the terminal showed before the session), next to the
// session's own terminal, which also saw the host and its menu.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/harness/terminal_emulator.h"
#include "e2e/resident_session.h"

namespace dialmap::e2e {

// What the terminal shows when the session starts: the shell's line and
// the banner.
std::string BannerBytes();

// A probe command typed into the session, and its output fed to the
// reference.
void TypeAndFeed(ResidentSession& resident, TerminalEmulator& reference,
                 std::string_view command);

// The session's terminal the same as `expected` once it has settled: the
// same screen came, then the probe's marker; the differences otherwise.
::testing::AssertionResult SettlesOn(ResidentSession& resident, const TerminalEmulator& expected);

}  // namespace dialmap::e2e
