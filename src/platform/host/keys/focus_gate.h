// The X11 hot key is seen on every window of the X server, so it counts
// only while our terminal has the focus, as the terminal itself reports
// (mode 1004: CSI I when it gains the focus, CSI O when it loses it). A
// terminal reports only changes, so the gate starts open: the user has
// just typed /R in it. Losing the focus drops any chord in progress; keys
// while the focus is elsewhere never reach the chord.
//
// The reports and the X events come on two connections, so their order is
// known only across rounds of the host's loop: X events read in the round
// that also brought a focus report may be older than it (a host slow to
// be scheduled sees a chord pressed elsewhere and the focus coming back at
// once). They count only when the focus was ours all through that round.
//
// Some terminals report their focus without saying so when asked (they
// do not answer the mode query); until the first report comes, X's input
// focus on the terminal's window (x_terminal_window.h) decides instead,
// asked once a chord has fired. From the first report on, the reports
// alone decide: they also tell which pane of tmux is shown.
//
// The host keeps mode 1004 on for itself from the start of the session to
// its end; the session's program sees the reports only while it has asked
// for them itself (its own CSI ? 1004 h, kept by the output filter).
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "platform/host/keys/hot_key_chord.h"
#include "platform/host/keys/x11_key_decoder.h"

namespace dialmap {

inline constexpr std::string_view kFocusReportsOn = "\x1b[?1004h";
inline constexpr std::string_view kFocusReportsOff = "\x1b[?1004l";

class FocusGate {
 public:
  // Whether X's input focus is on the terminal's window: asked at a
  // chord's release until the terminal's first report. Not given: the
  // reports alone.
  void AskWindowUntilReported(std::function<bool()> window_has_focus) {
    window_has_focus_ = std::move(window_has_focus);
  }

  // A round of the host's loop begins: before its reports and X events.
  void BeginRound() { focused_all_round_ = focused_; }

  // A report from the terminal (InputItem kFocusIn or kFocusOut).
  void OnFocus(bool focused, HotKeyChord& chord);

  // Input from the X server: passed on to `chord` only while the terminal
  // has the focus, and has had it since the round began. True when it
  // fires the chord (and before the first report, X's focus is ours).
  bool Pass(const ChordInput& input, HotKeyChord& chord) const;

 private:
  std::function<bool()> window_has_focus_;
  bool reported_ = false;  // a report has come
  bool focused_ = true;
  bool focused_all_round_ = true;
};

// The report as the session's program gets it: the report's own bytes
// when the program has turned focus reports on, else nothing.
std::string_view FocusReportForChild(bool focused, bool child_reports_focus);

}  // namespace dialmap
