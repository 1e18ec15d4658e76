#include "platform/host/keys/hot_key_plan.h"

#include <gtest/gtest.h>

#include "platform/kitty_keys.h"

namespace dialmap {
namespace {

TEST(HotKeyPlanTest, EachSourceGetsItsFacts) {
  const struct {
    const char* what;
    HotKeyChoice choice;
    int kitty_flags;
    bool split, focus, console, alternate;
    int timeout_ms;
    bool terminal_alternate = true;  // the terminal has an alternate screen
  } kCases[] = {
      {"none (or uninstalled)", {}, 0, false, false, false, true, kEscTimeoutMs},
      {"kitty", {HotKeySource::kKitty, HotKeyGate::kNone, {}}, kitty::kAllFlags, true, false,
       false, true, 500},
      {"the Linux console", {HotKeySource::kLinuxConsole, HotKeyGate::kNone, {}}, 0, false, false,
       true, false, kEscTimeoutMs},
      {"X behind focus reports", {HotKeySource::kX11, HotKeyGate::kFocusReports, {}}, 0, true,
       true, false, true, kEscTimeoutMs},
      // The terminal's reports, once they come, take over from X's focus.
      {"X behind X's input focus", {HotKeySource::kX11, HotKeyGate::kXInputFocus, {}}, 0, true,
       true, false, true, kEscTimeoutMs},
      {"the keyboards behind focus reports",
       {HotKeySource::kInputDevices, HotKeyGate::kFocusReports, {}}, 0, true, true, false, true,
       kEscTimeoutMs},
      {"X in GNU screen, which may keep no alternate screen",
       {HotKeySource::kX11, HotKeyGate::kXInputFocus, {}}, 0, true, true, false, false,
       kEscTimeoutMs, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const HotKeyPlan plan = PlanHotKey(c.choice, c.terminal_alternate);
    EXPECT_EQ(plan.source, c.choice.source);
    EXPECT_EQ(plan.gate, c.choice.gate);
    EXPECT_EQ(plan.kitty_flags, c.kitty_flags);
    EXPECT_EQ(plan.kitty_events(), c.kitty_flags != 0);
    EXPECT_EQ(plan.split_input, c.split);
    EXPECT_EQ(plan.keep_focus_reports, c.focus);
    EXPECT_EQ(plan.sample_console, c.console);
    EXPECT_EQ(plan.alternate_screen, c.alternate);
    EXPECT_EQ(plan.sequence_timeout_ms, c.timeout_ms);
  }
}

}  // namespace
}  // namespace dialmap
