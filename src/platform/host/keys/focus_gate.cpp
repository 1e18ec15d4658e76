/*
 * Tracks the terminal's focus reports and lets outside keys reach the chord only while they allow
 * it.
 */
#include "platform/host/keys/focus_gate.h"

namespace dialmap {

void FocusGate::OnFocus(bool focused, HotKeyChord& chord) {
  if (!focused) chord.Reset();
  reported_ = true;
  focused_ = focused;
  // Once false it stays so until BeginRound: focus that comes back within a round does not reopen
  // the gate for it.
  focused_all_round_ = focused_all_round_ && focused;
}

bool FocusGate::Pass(const ChordInput& input, HotKeyChord& chord) const {
  if (!focused_ || !focused_all_round_ || !FeedChord(input, chord)) return false;
  return reported_ || !window_has_focus_ || window_has_focus_();
}

std::string_view FocusReportForChild(bool focused, bool child_reports_focus) {
  if (!child_reports_focus) return {};
  return focused ? "\x1b[I" : "\x1b[O";
}

}  // namespace dialmap
