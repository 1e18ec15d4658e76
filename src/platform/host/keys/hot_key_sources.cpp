/*
 * Gathers the facts for the hot key step by step and opens the source that is chosen. SetUpHotKey
 * asks ChooseHotKeySource once with what is known early and, if the terminal's own keys will not
 * do, again after asking tmux, the X server and the kernel's devices. The helpers write their
 * findings into the same facts, and later steps read what earlier ones left there, so their order
 * matters.
 */
#include "platform/host/keys/hot_key_sources.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "platform/host/keys/evdev_key_source.h"
#include "platform/host/keys/evdev_keyboards.h"
#include "platform/host/keys/tmux_focus_events.h"
#include "platform/host/keys/x11_key_source.h"
#include "platform/host/keys/x_terminal_window.h"

namespace dialmap {
namespace {

// What only the X server can tell: the terminal's window, and for urxvt
// the user's resources. Without a connection urxvt's mode counts as on.
std::optional<XTerminalWindow> AskX(const X11KeySource* x11, const TerminalEnvironment& environment,
                                    HotKeyFacts& facts) {
  facts.urxvt_iso14755 = IsUrxvt(environment);
  if (x11 == nullptr) return std::nullopt;
  if (facts.urxvt_iso14755) facts.urxvt_iso14755 = !Iso14755Off(ReadXResources(x11->connection()));
  const XWindowSearch search{WindowIdOf(environment.window_id), getpid(), &ReadParent};
  std::optional<XTerminalWindow> window =
      XTerminalWindow::Find(x11->connection(), x11->root(), search);
  facts.x_window = window.has_value();
  return window;
}

// The kernel's keyboards are looked at only where the X server will not
// do and a gate would let them in.
KeyboardScan LookAtDevices(HotKeyFacts& facts) {
  const bool x_does = facts.x11 == X11Failure::kNone &&
                      XSeesTerminalKeys(facts.wayland, facts.x_window);
  // Returning here leaves devices at kNotLooked, for which the refusal names no reason.
  if (x_does || facts.urxvt_iso14755 || ChooseGate(facts) == HotKeyGate::kNone) return {};
  KeyboardScan scan = ScanKeyboards();
  facts.devices = !scan.keyboards.empty() ? InputDevices::kOpen
                  : scan.denied           ? InputDevices::kDenied
                                          : InputDevices::kNone;
  facts.device_group = scan.group;
  return scan;
}

}  // namespace

HotKeySetup SetUpHotKey(HotKeyFacts facts, const HotKeyEnvironment& environment) {
  facts.wayland = OnWayland(environment.terminal);
  facts.multiplexer = InMultiplexer(environment.terminal);
  facts.tmux = InTmux(environment.terminal);
  HotKeySetup setup;
  // While x11 and devices still have their default values, only kitty or the Linux console can be
  // chosen; the refusal made otherwise is replaced by the second call.
  setup.choice = ChooseHotKeySource(facts);
  if (setup.choice.source != HotKeySource::kNone) return setup;  // the terminal's own keys
  facts.display = environment.display;
  // tmux is asked only from inside it, and no answer counts as off.
  facts.tmux_focus_events = facts.tmux && AskTmuxFocusEvents().value_or(false);
  std::unique_ptr<X11KeySource> x11 = X11KeySource::Open(environment.display, facts.x11);
  std::optional<XTerminalWindow> window = AskX(x11.get(), environment.terminal, facts);
  // This has to follow AskX: it reads x_window and urxvt_iso14755 to tell whether the devices are
  // needed at all.
  KeyboardScan scan = LookAtDevices(facts);
  setup.choice = ChooseHotKeySource(facts);
  if (setup.choice.source == HotKeySource::kX11) {
    setup.outside_keys = std::move(x11);
    if (setup.choice.gate == HotKeyGate::kXInputFocus) {
      // ChooseGate gives kXInputFocus only with x_window set, which AskX took from this optional,
      // so it holds a window here. The callback keeps its own copy, as the local one ends with
      // this function.
      setup.window_has_focus = [found = *window]() mutable { return found.HasFocus(); };
    }
  } else if (setup.choice.source == HotKeySource::kInputDevices) {
    setup.outside_keys = std::make_unique<EvdevKeySource>(std::move(scan.keyboards));
  }
  return setup;
}

}  // namespace dialmap
