/*
 * Checks how the source of the Ctrl+Shift hot key is picked from facts about the terminal and the
 * X server, and what the user is told when there is none. The facts are plain values, so neither a
 * terminal nor an X server is needed. The first test covers the choice, the second the full
 * wording of the refusal.
 */
#include "platform/host/hot_key_choice.h"

#include <gtest/gtest.h>

namespace dialmap {
namespace {

// No failure means that the X connection opened and can be used.
constexpr X11Failure kOpen = X11Failure::kNone;
constexpr X11Failure kNoDisplay = X11Failure::kNoDisplay;
constexpr X11Failure kRefused = X11Failure::kCannotConnect;
constexpr X11Failure kNoXInput = X11Failure::kNoXInput2;

TEST(HotKeyChoiceTest, TheFirstSourceThatCanSeeTheKeysIsTaken) {
  const struct {
    const char* what;
    // In order: kitty protocol, Linux console, focus reports, result of opening X, DISPLAY. X is
    // taken only with both focus reports and an open connection, and kitty comes before it.
    HotKeyFacts facts;
    HotKeySource source;
  } kCases[] = {
      {"kitty", {true, false, false, kNoDisplay, ""}, HotKeySource::kKitty},
      {"kitty, though X would do", {true, false, true, kOpen, ":0"}, HotKeySource::kKitty},
      {"the Linux console", {false, true, false, kNoDisplay, ""}, HotKeySource::kLinuxConsole},
      {"xterm on X", {false, false, true, kOpen, ":0"}, HotKeySource::kX11},
      {"X without focus reports", {false, false, false, kOpen, ":0"}, HotKeySource::kNone},
      {"focus reports without X", {false, false, true, kNoDisplay, ""}, HotKeySource::kNone},
      {"an X server that refuses", {false, false, true, kRefused, ":1"}, HotKeySource::kNone},
      {"no XInput 2", {false, false, true, kNoXInput, ":1"}, HotKeySource::kNone},
  };
  for (const auto& c : kCases) {
    const HotKeyChoice choice = ChooseHotKeySource(c.facts);
    EXPECT_EQ(choice.source, c.source) << c.what;
    // The refusal is empty exactly when a source was found.
    EXPECT_EQ(choice.refusal.empty(), c.source != HotKeySource::kNone) << c.what;
  }
}

TEST(HotKeyChoiceTest, TheRefusalNamesWhatWorksWhyNotHereAndWhatToTry) {
  const std::string kWhatWorks =
      "/R needs a terminal that reports Ctrl and Shift pressed on their own, for the hot key "
      "Ctrl+Shift: kitty, foot, WezTerm, Ghostty, a recent Alacritty (the kitty keyboard "
      "protocol), the Linux console, or a terminal of an X11 session that reports its focus "
      "(xterm and most others). Here ";
  const std::string kTry = ". Run /R in one of those terminals, or on the Linux console.";
  // Where both X and the focus fail, the reasons are joined by "; ", X first. Control characters
  // in DISPLAY are shown as '?': ESC and BEL in ":1\x1b]0;x\a" give ":1?]0;x?", so the message
  // cannot send the terminal an escape sequence.
  const struct {
    HotKeyFacts facts;
    std::string reasons;
  } kCases[] = {
      {{false, false, false, kNoDisplay, ""},
       "DISPLAY is not set: there is no X server to watch the keys; the terminal does not "
       "report its focus (mode 1004)"},
      {{false, false, true, kRefused, "remote:3"},
       "the X server of DISPLAY=remote:3 cannot be reached or does not let this program in "
       "(see DISPLAY and XAUTHORITY)"},
      {{false, false, true, kNoXInput, ":1\x1b]0;x\a"},
       "the X server of DISPLAY=:1?]0;x? offers no XInput 2 to this program (an untrusted "
       "connection, as ssh -X makes, is not shown it)"},
      {{false, false, false, kOpen, ":0"}, "the terminal does not report its focus (mode 1004)"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ChooseHotKeySource(c.facts).refusal, kWhatWorks + c.reasons + kTry);
  }
}

}  // namespace
}  // namespace dialmap
