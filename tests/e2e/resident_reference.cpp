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

// The first equal screen says that the probe has read what was typed, not
// that all it wrote (or the host's restore) has come: its marker says that.
::testing::AssertionResult SettlesOn(ResidentSession& resident, const TerminalEmulator& expected) {
  PtySession& session = resident.session();
  session.WaitFor([&](const TerminalEmulator& t) { return SameScreen(t, expected); },
                  "the reference screen");
  if (auto marked = resident.log().Mark(session); !marked) return marked;
  return SameScreen(session.terminal(), expected);
}

}  // namespace dialmap::e2e
