#include "e2e/resident_reference.h"

#include "e2e/harness/probe_output.h"
#include "e2e/harness/screen_compare.h"

namespace dialmap::e2e {

std::string BannerBytes() {
  return std::string(kShellScreen) + "\r\n\r\n" + std::string(kBannerTitle) + "\r\n" +
         std::string(kBannerHint) + "\r\n";
}

void TypeAndFeed(ResidentSession& resident, TerminalEmulator& reference,
                 std::string_view command) {
  resident.Command(command);
  reference.Feed(*probe::OutputOf(command, reference.rows(), reference.cols()));
}

// Waiting for the first equal screen is not enough: the restore may still
// be on its way.
::testing::AssertionResult SettlesOn(PtySession& session, const TerminalEmulator& expected) {
  session.WaitFor([&](const TerminalEmulator& t) { return SameScreen(t, expected); },
                  "the reference screen");
  session.WaitQuiet();
  return SameScreen(session.terminal(), expected);
}

}  // namespace dialmap::e2e
