// Where the hot key comes from, in order: the kitty keyboard protocol
// where the terminal speaks it; the Linux console's shift state; the X
// server's raw key events where DISPLAY names a server that lets us in
// and the terminal reports its focus (mode 1004); else /R is refused,
// with a message that names what works, why this terminal is not one of
// them, and what to try. A pure decision over what was found out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/x11_key_source.h"

namespace dialmap {

enum class HotKeySource : uint8_t { kNone, kKitty, kLinuxConsole, kX11 };

struct HotKeyFacts {
  bool kitty = false;          // the probe saw the protocol's answer
  bool linux_console = false;  // IsLinuxConsole
  bool focus_reports = false;  // the probe: ProbeResult::ReportsFocus()
  // How opening the X source went (kNone: it is open); asked only when
  // neither of the first two holds.
  X11Failure x11 = X11Failure::kNoDisplay;
  std::string display;  // the DISPLAY value, for the message
};

struct HotKeyChoice {
  HotKeySource source = HotKeySource::kNone;
  std::string refusal;  // for kNone: the message
};

HotKeyChoice ChooseHotKeySource(const HotKeyFacts& facts);

}  // namespace dialmap
