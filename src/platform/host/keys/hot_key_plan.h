// What the session host does for the hot key, decided once from the
// source chosen: the rest of the host reads these facts instead of asking
// which source it is, as tmux's code reads a terminal's capability flags.
#pragma once

#include "platform/host/keys/hot_key_choice.h"
#include "platform/key_parser.h"

namespace dialmap {

struct HotKeyPlan {
  // Kept for opening a source that sees every window's keys (the X
  // server, the kernel's keyboards: a ChordSource); nothing else asks.
  HotKeySource source = HotKeySource::kNone;
  // What says that a key such a source saw was typed in our terminal.
  HotKeyGate gate = HotKeyGate::kNone;
  // The kitty keyboard flags the host keeps pushed on the terminal; 0 for
  // none. With them the terminal's keys are kitty events, re-encoded for
  // the child; without them they reach it as they came.
  int kitty_flags = 0;
  // The terminal's bytes are cut into items (key events, focus reports)
  // rather than passed on whole.
  bool split_input = false;
  // The host keeps the terminal's focus reports (mode 1004) on for the
  // whole session, whatever the session's program asks.
  bool keep_focus_reports = false;
  // The Linux console's shift state is sampled (every kConsolePollMs).
  bool sample_console = false;
  // The terminal has an alternate screen for the menu to go on while the
  // session is on the main one. Without it (the Linux console) the
  // session starts on a cleared screen, all of which the shadow knows,
  // and the menu is drawn over the session.
  bool alternate_screen = true;
  // How long the start of a key sequence from the terminal waits for its
  // rest, in the relay and in the menu.
  int sequence_timeout_ms = kEscTimeoutMs;

  bool kitty_events() const { return kitty_flags != 0; }
};

// The plan for `choice`, in a terminal that has an alternate screen or
// not (HasAlternateScreen); the plan of HotKeySource::kNone is that of a
// host without a hot key (uninstalled: the terminal's bytes pass untouched).
HotKeyPlan PlanHotKey(const HotKeyChoice& choice, bool alternate_screen = true);

}  // namespace dialmap
