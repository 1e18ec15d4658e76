#include "platform/host/keys/hot_key_plan.h"

#include "platform/kitty_keys.h"

namespace dialmap {
namespace {

// A kitty-protocol terminal sends Esc as CSI 27 u and every key whole, so
// a sequence cut there is the machine being slow, not a lone Esc: it
// waits longer.
constexpr int kKittySequenceTimeoutMs = 500;

}  // namespace

HotKeyPlan PlanHotKey(const HotKeyChoice& choice, bool alternate_screen) {
  HotKeyPlan plan;
  plan.alternate_screen = alternate_screen;
  plan.source = choice.source;
  plan.gate = choice.gate;
  switch (choice.source) {
    case HotKeySource::kNone:
    case HotKeySource::kX11:
    case HotKeySource::kInputDevices:
      break;
    case HotKeySource::kKitty:
      plan.kitty_flags = kitty::kAllFlags;
      plan.sequence_timeout_ms = kKittySequenceTimeoutMs;
      break;
    case HotKeySource::kLinuxConsole:
      plan.sample_console = true;
      plan.alternate_screen = false;
      break;
  }
  // Behind X's input focus too: the terminal's reports, once they come,
  // take over from it (focus_gate.h).
  plan.keep_focus_reports = plan.gate != HotKeyGate::kNone;
  plan.split_input = plan.kitty_events() || plan.keep_focus_reports;
  return plan;
}

}  // namespace dialmap
