/*
 * Puts the plan's source and gate into one line, using their enum values as indexes into two
 * tables, whose order must therefore follow the enums.
 */
#include "platform/host/keys/hot_key_report.h"

namespace dialmap {
namespace {

// By HotKeySource.
constexpr const char* kSources[] = {
    "nowhere",
    "the terminal's kitty keyboard protocol",
    "the Linux console's shift state",
    "the X server's key events",
    "the kernel's keyboards (/dev/input)",
};

// By HotKeyGate.
constexpr const char* kGates[] = {
    nullptr,
    "the terminal's focus reports",
    "X's input focus on the terminal's window",
};

}  // namespace

std::string HotKeyReport(const HotKeyPlan& plan) {
  std::string line = std::string("dialmap: hot key from ") + kSources[static_cast<int>(plan.source)];
  // The null entry for kNone ends the line after the source, as for the kitty protocol.
  if (const char* gate = kGates[static_cast<int>(plan.gate)]) line += std::string(", gated by ") + gate;
  return line;
}

}  // namespace dialmap
