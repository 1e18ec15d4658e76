#include "platform/host/keys/focus_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace dialmap {
namespace {

// A step: "in" or "out" (a focus report), or an X input: "C+" / "C-"
// (left Ctrl down / up), "S+" / "S-" (right Shift), "x" (another key);
// "|" begins a round of the host's loop; "X+" / "X-": X's input focus
// comes to the terminal's window / goes elsewhere (with either, X's focus
// is asked). Without any "|", each step is read in a round of its own.
std::vector<bool> Run(const std::vector<std::string>& steps) {
  FocusGate gate;
  bool x_focus = true;
  int asked = 0;
  if (std::ranges::any_of(steps, [](const std::string& s) { return s[0] == 'X'; })) {
    gate.AskWindowUntilReported([&] {
      ++asked;
      return x_focus;
    });
  }
  HotKeyChord chord;
  std::vector<bool> fired;
  const bool rounds_given = std::find(steps.begin(), steps.end(), "|") != steps.end();
  for (const std::string& step : steps) {
    if (step == "asked once") {
      EXPECT_EQ(asked, 1);
      continue;
    }
    if (!rounds_given || step == "|") gate.BeginRound();
    if (step == "|") continue;
    if (step == "in" || step == "out") {
      gate.OnFocus(step == "in", chord);
      continue;
    }
    if (step[0] == 'X') {
      x_focus = step[1] == '+';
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

// Steps, and how often the chord fires over them.
struct FiresCase {
  const char* what;
  std::vector<std::string> steps;
  int fires;
};

TEST(FocusGateTest, TheChordCountsOnlyWhileTheTerminalHasTheFocus) {
  const FiresCase kCases[] = {
      {"focused from the start", {"C+", "S+", "S-", "C-"}, 1},
      {"another window has the focus", {"out", "C+", "S+", "S-", "C-"}, 0},
      {"focus lost in the middle of the chord", {"C+", "S+", "out", "in", "S-", "C-"}, 0},
      {"pressed elsewhere, released here", {"out", "C+", "S+", "in", "S-", "C-"}, 0},
      {"the focus back, the chord anew", {"out", "in", "C+", "S+", "S-", "C-"}, 1},
      {"another key still spoils it", {"C+", "S+", "x", "S-", "C-"}, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(Fires(c.steps), c.fires) << c.what;
}

// Within a round the host reads the terminal's reports before the X events,
// which may be older than the reports.
TEST(FocusGateTest, XEventsCountOnlyWhenTheFocusWasOursAllThroughTheirRound) {
  const FiresCase kCases[] = {
      {"a round with the chord alone", {"|", "C+", "S+", "S-", "C-"}, 1},
      {"pressed elsewhere, read with the focus coming back",
       {"|", "out", "|", "in", "C+", "S+", "S-", "C-"}, 0},
      {"read with the focus going", {"|", "out", "C+", "S+", "S-", "C-"}, 0},
      {"the round after the focus came back", {"|", "out", "|", "in", "|", "C+", "S+", "S-", "C-"},
       1},
      {"a chord over rounds, the last one with the focus back",
       {"|", "C+", "S+", "|", "out", "in", "S-", "C-"}, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(Fires(c.steps), c.fires) << c.what;
}

// A terminal that reports its focus without saying so: X's input focus
// decides, asked at the chord's release, until the first report.
TEST(FocusGateTest, XsInputFocusDecidesUntilTheTerminalReports) {
  const FiresCase kCases[] = {
      {"X's focus on the terminal", {"X+", "C+", "S+", "S-", "C-", "asked once"}, 1},
      {"X's focus elsewhere", {"X-", "C+", "S+", "S-", "C-"}, 0},
      {"asked at the release, not the press", {"X-", "C+", "S+", "X+", "S-", "C-"}, 1},
      {"a report takes over: focused", {"X-", "in", "C+", "S+", "S-", "C-"}, 1},
      {"a report takes over: not focused", {"X+", "out", "C+", "S+", "S-", "C-"}, 0},
      {"elsewhere, then back, by reports", {"X-", "out", "in", "C+", "S+", "S-", "C-"}, 1},
  };
  for (const auto& c : kCases) EXPECT_EQ(Fires(c.steps), c.fires) << c.what;
}

}  // namespace
}  // namespace dialmap
