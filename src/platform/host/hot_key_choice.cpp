/*
 * Picks the first usable source of the hot key from facts gathered beforehand, and builds a
 * refusal when none is usable. The refusal is one run of prose: a fixed opening, the X11 reason
 * from a table, the focus reason and a fixed ending. The pieces rely on each other's punctuation,
 * so they have to be edited together.
 */
#include "platform/host/hot_key_choice.h"

namespace dialmap {
namespace {

constexpr const char* kWhatWorks =
    "/R needs a terminal that reports Ctrl and Shift pressed on their own, for the hot key "
    "Ctrl+Shift: kitty, foot, WezTerm, Ghostty, a recent Alacritty (the kitty keyboard "
    "protocol), the Linux console, or a terminal of an X11 session that reports its focus "
    "(xterm and most others). Here ";

// Why the X server cannot see the keys; "@" stands for the display's name.
constexpr struct {
  X11Failure failure;
  const char* reason;
} kX11Reasons[] = {
    {X11Failure::kNoDisplay, "DISPLAY is not set: there is no X server to watch the keys"},
    {X11Failure::kCannotConnect,
     "the X server of DISPLAY=@ cannot be reached or does not let this program in "
     "(see DISPLAY and XAUTHORITY)"},
    {X11Failure::kNoXInput2,
     "the X server of DISPLAY=@ offers no XInput 2 to this program (an untrusted connection, "
     "as ssh -X makes, is not shown it)"},
};

constexpr const char* kNoFocusReports = "the terminal does not report its focus (mode 1004)";
constexpr const char* kWhatToTry =
    ". Run /R in one of those terminals, or on the Linux console.";

// The display's name as it may be shown: a control byte in it would be
// sent to the terminal.
std::string Printable(const std::string& text) {
  // Each byte outside printable ASCII becomes one '?', so a two-byte UTF-8 letter shows as two.
  std::string shown;
  for (char c : text) shown += c >= 0x20 && c < 0x7f ? c : '?';
  return shown;
}

std::string X11Reason(X11Failure failure, const std::string& display) {
  for (const auto& entry : kX11Reasons) {
    if (entry.failure != failure) continue;
    std::string reason = entry.reason;
    // Only the reason's own '@' is replaced; one inside the display's name stays as it is.
    if (const size_t at = reason.find('@'); at != std::string::npos) {
      reason.replace(at, 1, Printable(display));
    }
    return reason;
  }
  return {};
}

std::string Refusal(const HotKeyFacts& facts) {
  std::string reasons = X11Reason(facts.x11, facts.display);
  // With the X source open (kNone) the first reason is empty, and the focus reason stands alone
  // without "; ".
  if (!facts.focus_reports) reasons += (reasons.empty() ? "" : "; ") + std::string(kNoFocusReports);
  return kWhatWorks + reasons + kWhatToTry;
}

}  // namespace

HotKeyChoice ChooseHotKeySource(const HotKeyFacts& facts) {
  if (facts.kitty) return {HotKeySource::kKitty, {}};
  if (facts.linux_console) return {HotKeySource::kLinuxConsole, {}};
  // An open X source is not enough: without focus reports it still ends in a refusal.
  if (facts.x11 == X11Failure::kNone && facts.focus_reports) return {HotKeySource::kX11, {}};
  return {HotKeySource::kNone, Refusal(facts)};
}

}  // namespace dialmap
