// The hot key's source made ready at the start of /R: the facts that the
// probe did not give found out (the X server, the terminal's X window, the
// kernel's keyboards, what the environment says of the terminal), the
// source chosen (hot_key_choice.h), and a source that sees every window's
// keys opened, with what gates it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host/keys/chord_source.h"
#include "platform/host/keys/hot_key_choice.h"
#include "platform/host/keys/terminal_facts.h"

namespace dialmap {

// Read from the environment at the edge.
struct HotKeyEnvironment {
  std::string display;  // DISPLAY
  TerminalEnvironment terminal;
};

struct HotKeySetup {
  HotKeyChoice choice;
  // For the sources kX11 and kInputDevices.
  std::unique_ptr<ChordSource> outside_keys;
  // For the gate kXInputFocus: whether X's input focus is in the
  // terminal's window now (one round trip on the source's connection).
  std::function<bool()> window_has_focus;
};

// `facts` as the probe left them (kitty, linux_console, focus_reports).
HotKeySetup SetUpHotKey(HotKeyFacts facts, const HotKeyEnvironment& environment);

}  // namespace dialmap
