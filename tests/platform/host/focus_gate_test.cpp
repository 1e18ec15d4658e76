/*
 * Drives a focus gate and a hot-key chord together through scripted steps and counts how often the
 * chord fires. Run turns each word into a focus report or an X input, Fires adds up the results,
 * and the table gives the count expected of each script. Gate and chord are made anew for every
 * script, so no keys stay held from one case to the next.
 */
#include "platform/host/focus_gate.h"

#include <gtest/gtest.h>

#include <string>

namespace dialmap {
namespace {

// A step: "in" or "out" (a focus report), or an X input: "C+" / "C-"
// (left Ctrl down / up), "S+" / "S-" (right Shift), "x" (another key).
std::vector<bool> Run(const std::vector<std::string>& steps) {
  FocusGate gate;
  HotKeyChord chord;
  std::vector<bool> fired;
  for (const std::string& step : steps) {
    if (step == "in" || step == "out") {
      // A focus report changes gate and chord but adds no entry, so the result holds one bool per
      // X input.
      gate.OnFocus(step == "in", chord);
      continue;
    }
    ChordInput input;
    if (step != "x") {
      input = {ChordInput::Kind::kChordKey, step[0] == 'C' ? ChordKey::kLeftCtrl : ChordKey::kRightShift,
               step[1] == '+'};
    }
    fired.push_back(gate.Pass(input, chord));
  }
  return fired;
}

int Fires(const std::vector<std::string>& steps) {
  int fires = 0;
  for (bool fired : Run(steps)) fires += fired ? 1 : 0;
  return fires;
}

TEST(FocusGateTest, TheChordCountsOnlyWhileTheTerminalHasTheFocus) {
  const struct {
    const char* what;
    std::vector<std::string> steps;
    int fires;
  } kCases[] = {
      {"focused from the start", {"C+", "S+", "S-", "C-"}, 1},
      {"another window has the focus", {"out", "C+", "S+", "S-", "C-"}, 0},
      {"focus lost in the middle of the chord", {"C+", "S+", "out", "in", "S-", "C-"}, 0},
      {"pressed elsewhere, released here", {"out", "C+", "S+", "in", "S-", "C-"}, 0},
      {"the focus back, the chord anew", {"out", "in", "C+", "S+", "S-", "C-"}, 1},
      {"another key still spoils it", {"C+", "S+", "x", "S-", "C-"}, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(Fires(c.steps), c.fires) << c.what;
}

}  // namespace
}  // namespace dialmap
