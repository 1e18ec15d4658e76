#include "platform/host/keys/focus_gate.h"

namespace dialmap {

void FocusGate::OnFocus(bool focused, HotKeyChord& chord) {
  if (!focused) chord.Reset();
  focused_ = focused;
  focused_all_round_ = focused_all_round_ && focused;
}

bool FocusGate::Pass(const ChordInput& input, HotKeyChord& chord) const {
  return focused_ && focused_all_round_ && FeedChord(input, chord);
}

std::string_view FocusReportForChild(bool focused, bool child_reports_focus) {
  if (!child_reports_focus) return {};
  return focused ? "\x1b[I" : "\x1b[O";
}

}  // namespace dialmap
