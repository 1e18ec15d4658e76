#include "platform/host/keys/hot_key_report.h"

#include <gtest/gtest.h>

namespace dialmap {
namespace {

// Each source chosen, with the gate the choice gives it, in the words a
// user pastes into a bug report.
TEST(HotKeyReportTest, NamesTheSourceAndItsGate) {
  const struct {
    HotKeySource source;
    HotKeyGate gate;
    const char* line;
  } kCases[] = {
      {HotKeySource::kKitty, HotKeyGate::kNone,
       "dialmap: hot key from the terminal's kitty keyboard protocol"},
      {HotKeySource::kLinuxConsole, HotKeyGate::kNone,
       "dialmap: hot key from the Linux console's shift state"},
      {HotKeySource::kX11, HotKeyGate::kFocusReports,
       "dialmap: hot key from the X server's key events, gated by the terminal's focus reports"},
      {HotKeySource::kX11, HotKeyGate::kXInputFocus,
       "dialmap: hot key from the X server's key events, gated by X's input focus on the "
       "terminal's window"},
      {HotKeySource::kInputDevices, HotKeyGate::kFocusReports,
       "dialmap: hot key from the kernel's keyboards (/dev/input), gated by the terminal's focus "
       "reports"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HotKeyReport(PlanHotKey({c.source, c.gate, ""})), c.line);
  }
}

}  // namespace
}  // namespace dialmap
