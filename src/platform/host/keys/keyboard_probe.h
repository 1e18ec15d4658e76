// What the terminal can tell of its keyboard, asked once before the
// session starts: the kitty keyboard protocol query (CSI ? u), a cursor
// position report (CSI 6 n, where the session begins), whether it reports
// its focus (DECRQM for mode 1004: CSI ? 1004 $ p, answered CSI ? 1004 ;
// Ps $ y), the cursor's style (DECRQSS for DECSCUSR: DCS $ q SP q ST,
// answered DCS 1 $ r Ps SP q ST) and the primary device attributes
// (CSI c), which every terminal answers and so ends the wait. The kitty
// query goes between a cursor save and restore (ESC 7, ESC 8): st moves
// the cursor on it. A kitty answer before the DA1 answer means the
// protocol is spoken. Keys the user typed meanwhile are kept for the
// session.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/host/vt/vt_tokenizer.h"

namespace dialmap {

inline constexpr std::chrono::milliseconds kProbeTimeout{2000};

struct ProbeResult {
  bool answered = false;  // the DA1 answer came
  bool kitty = false;     // a CSI ? flags u came before it
  int cursor_row = -1;    // from the cursor report, 0-based; -1: none
  int cursor_col = -1;
  // The DECRQM answer for mode 1004 (focus reports): 0 none or "not
  // recognised", 1 set, 2 reset, 3 permanently set, 4 permanently reset.
  int focus_mode = 0;
  // The cursor's style as DECSCUSR's parameter; -1: not told.
  int cursor_style = -1;
  std::string other_bytes;  // everything else, in order

  // The terminal can report its focus: the mode is there and can be set.
  bool ReportsFocus() const { return focus_mode >= 1 && focus_mode <= 3; }
};

// The bytes that ask the five questions, or four without the cursor's
// style (for a terminal that shows the question: IgnoresUnknownStrings).
std::string ProbeQuery(bool ask_cursor_style = true);

// A push parser over the terminal's answers, read as the tokenizer cuts
// a terminal's keys.
class ProbeReplyParser {
 public:
  void Feed(std::string_view bytes);
  bool done() const { return result_.answered; }
  // Incomplete bytes at the end count as other bytes.
  ProbeResult Finish();

 private:
  bool TakeAnswer(const VtToken& sequence);
  bool TakeModeReport(std::string_view params);
  bool TakeStyleReport(std::string_view body);
  void Take(const VtToken& token);
  void HoldReport(std::string_view bytes);
  void EndReport(std::string_view terminator);

  ProbeResult result_;
  VtTokenizer tokenizer_{VtDialect::kKeys};
  std::string report_;  // a DCS string so far, while it may be the style's answer
};

// Writes ProbeQuery() to `out_fd` and reads `in_fd` (a terminal in raw
// mode) until the DA1 answer or `timeout`.
ProbeResult ProbeTerminal(int in_fd, int out_fd, std::chrono::milliseconds timeout = kProbeTimeout,
                          bool ask_cursor_style = true);

}  // namespace dialmap
